/*
 * Keeps members in a list for their order and a hash from key to list position for lookup.
 * Positions stay valid because members are only appended or overwritten in place, never removed.
 */
#include "util/JsonDictionary.h"

bool JsonDictionary::Add(const QString& key, const JsonValue& value) {
    if (index_.contains(key)) return false;
    // The size before the append is the new member's position.
    index_.insert(key, members_.size());
    members_.append({key, value});
    return true;
}

JsonValue JsonDictionary::Item(const QString& key) const {
    const auto it = index_.constFind(key);
    return it == index_.constEnd() ? JsonValue() : members_.at(*it).second;
}

void JsonDictionary::SetItem(const QString& key, const JsonValue& value) {
    const auto it = index_.constFind(key);
    if (it == index_.constEnd())
        Add(key, value);
    else
        members_[*it].second = value;
}
