// The INI file: a write reads back, and every other key keeps its value; a refused write
// leaves the file as it was. Input: the file's bytes, section, key, value (NUL-separated).
#include <QFile>
#include <QHash>

#include "FuzzSupport.h"
#include "workstation/IniFile.h"

namespace {
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    const QList<QByteArray> p = Fuzz::parts(data, size, 4);
    const QString path = Fuzz::emptyFolder() + QStringLiteral("/QX000PR.INI");
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(p[0]);
    }
    const QString section = QString::fromUtf8(p[1]), key = QString::fromUtf8(p[2]), value = QString::fromUtf8(p[3]);
    IniFile ini(path);
    QHash<QString, QString> before;  // "section\nkey" in lower case -> value
    for (const QString& s : ini.sections())
        for (const QString& k : ini.keys(s)) before.insert(s.toLower() + u'\n' + k.toLower(), ini.read(s, k));
    const QByteArray original = bytesOf(path);

    if (!ini.write(section, key, value)) {
        FUZZ_CHECK(bytesOf(path) == original, QStringLiteral("un rechazo cambió el archivo"));
        return 0;
    }
    FUZZ_CHECK(ini.read(section, key) == value.trimmed(), ini.read(section, key) + u'|' + value);
    const QString written = section.trimmed().toLower() + u'\n' + key.trimmed().toLower();
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key() == written) continue;
        const QString s = it.key().section(u'\n', 0, 0), k = it.key().section(u'\n', 1);
        FUZZ_CHECK(ini.read(s, k) == it.value(), it.key() + QStringLiteral(": ") + it.value() + QStringLiteral(" -> ") + ini.read(s, k));
    }
    return 0;
}
