/*
 * Reads the variant behind a JsonValue through std::get_if, so asking for the wrong kind gives a
 * default value or nullptr instead of throwing.
 */
#include "util/JsonValue.h"

QString JsonValue::text() const {
    const auto* p = std::get_if<QString>(&data_);
    return p ? *p : QString();
}

bool JsonValue::boolean() const {
    const auto* p = std::get_if<bool>(&data_);
    return p && *p;
}

Decimal JsonValue::number() const {
    const auto* p = std::get_if<Decimal>(&data_);
    return p ? *p : Decimal();
}

std::shared_ptr<JsonDictionary> JsonValue::dictionary() const {
    const auto* p = std::get_if<std::shared_ptr<JsonDictionary>>(&data_);
    return p ? *p : nullptr;
}

std::shared_ptr<JsonList> JsonValue::list() const {
    const auto* p = std::get_if<std::shared_ptr<JsonList>>(&data_);
    return p ? *p : nullptr;
}

// Relies on kind(), which casts the variant's index: the enumerators of Kind must stay in the same
// order as the variant's alternatives.
QString JsonValue::scalarText() const {
    switch (kind()) {
        case Kind::Null: return QStringLiteral("null");
        case Kind::Text: return text();
        case Kind::Boolean: return boolean() ? QStringLiteral("true") : QStringLiteral("false");
        case Kind::Number: return number().toString();
        default: return QString();
    }
}
