#pragma once
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include "util/JsonValue.h"

// Members in the order they were added; keys compared exactly (case-sensitive); a missing key
// reads as the empty value.
class JsonDictionary {
public:
    // False (nothing changed) when the key is already present.
    bool Add(const QString& key, const JsonValue& value);
    bool Exists(const QString& key) const { return index_.contains(key); }
    JsonValue Item(const QString& key) const;
    // Replaces the value of an existing key, or adds the key at the end.
    void SetItem(const QString& key, const JsonValue& value);
    int Count() const { return int(members_.size()); }
    const QList<QPair<QString, JsonValue>>& members() const { return members_; }

private:
    QList<QPair<QString, JsonValue>> members_;
    QHash<QString, qsizetype> index_;
};
