#pragma once
#include <QString>
#include <memory>
#include <variant>

#include "util/Decimal.h"

class JsonDictionary;
class JsonList;

// One value read from a JSON document: the empty value (nothing read), null, text, boolean,
// decimal number, or a dictionary or list, which are shared by reference like the scripting
// runtime's objects they stand for.
class JsonValue {
public:
    enum class Kind { Empty, Null, Text, Boolean, Number, Dictionary, List };
    struct NullTag {};

    JsonValue() = default;
    static JsonValue null() { return JsonValue(NullTag{}); }
    JsonValue(const QString& text) : data_(text) {}
    JsonValue(const char* text) : data_(QString::fromUtf8(text)) {}
    JsonValue(bool value) : data_(value) {}
    JsonValue(const Decimal& number) : data_(number) {}
    JsonValue(std::shared_ptr<JsonDictionary> dictionary) : data_(std::move(dictionary)) {}
    JsonValue(std::shared_ptr<JsonList> list) : data_(std::move(list)) {}

    Kind kind() const { return Kind(data_.index()); }
    bool isEmpty() const { return kind() == Kind::Empty; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isObject() const { return kind() == Kind::Dictionary || kind() == Kind::List; }

    QString text() const;  // the text of a Text value, else ""
    bool boolean() const;  // the value of a Boolean, else false
    Decimal number() const;
    std::shared_ptr<JsonDictionary> dictionary() const;  // nullptr unless a dictionary
    std::shared_ptr<JsonList> list() const;              // nullptr unless a list

    // The text form of a plain value: texts as they are, numbers with a "." point, booleans
    // "true"/"false", null "null", empty ""; dictionaries and lists have none ("").
    QString scalarText() const;

private:
    explicit JsonValue(NullTag) : data_(NullTag{}) {}
    std::variant<std::monostate, NullTag, QString, bool, Decimal, std::shared_ptr<JsonDictionary>,
                 std::shared_ptr<JsonList>>
        data_;
};
