#include "mailin/UniqueNames.h"

#include <QHash>
#include <QSet>

namespace {

int digits(int n) { return n < 10 ? 1 : 1 + digits(n / 10); }

}  // namespace

QStringList uniqueNames(const QStringList& names, const std::function<QString(const QString& name, int n)>& numbered,
                        int* tries) {
    int tried = 0;
    QSet<QString> taken;
    // The numbers of one width give names alike but for the number: the name for the first of
    // them stands for them all.
    QHash<QString, int> nextNumber;
    taken.reserve(names.size());
    QStringList result;
    result.reserve(names.size());
    for (const QString& name : names) {
        QString chosen = name;
        if (taken.contains(name.toLower())) {
            bool free = false;
            for (int n = 2; !free;) {
                const int width = digits(n);
                int first = 1;
                for (int i = 1; i < width; ++i) first *= 10;
                int& next = nextNumber[numbered(name, first).toLower()];
                // Below `next` every number of this width was taken already.
                for (n = std::max(n, next); digits(n) == width && !free; ++n) {
                    chosen = numbered(name, n);
                    ++tried;
                    free = !taken.contains(chosen.toLower());
                }
                next = n;
            }
        }
        taken.insert(chosen.toLower());
        result << chosen;
    }
    if (tries) *tries = tried;
    return result;
}
