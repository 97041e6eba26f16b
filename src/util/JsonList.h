#pragma once
#include <QList>

#include "util/JsonValue.h"

// Elements in the order added, addressed from 1 like the scripting runtime's collections.
class JsonList {
public:
    void Add(const JsonValue& value) { items_.append(value); }
    int Count() const { return int(items_.size()); }
    // The empty value outside 1..Count.
    JsonValue Item(int position) const {
        return position >= 1 && position <= Count() ? items_.at(position - 1) : JsonValue();
    }

private:
    QList<JsonValue> items_;
};
