#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The spelling box: a word the checker does not know, shown with its suggestions; the person
// types or picks a replacement, leaves the word as it is, or stops the check. It has a seam of
// its own beside the dialog layer's; tests install their answerer on both.
namespace Dialogs {

struct SpellRequest {
    QString word;
    QStringList suggestions;
};

struct SpellAnswer {
    bool replace = false;  // false: the word stays as it is
    QString replacement;
};

class SpellBackend {
public:
    virtual ~SpellBackend() = default;
    // std::nullopt when the person stops the check.
    virtual std::optional<SpellAnswer> spelling(const SpellRequest& request) = 0;
};

// nullptr restores the default, which stops every check (nobody to ask).
void setSpellBackend(SpellBackend* backend);
std::optional<SpellAnswer> AskSpelling(const SpellRequest& request);

}  // namespace Dialogs
