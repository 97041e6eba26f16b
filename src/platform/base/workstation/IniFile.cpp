#include "workstation/IniFile.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "workstation/Windows1252.h"

namespace {

struct Line {
    QString text;       // as in the file, without its line end
    QString section;    // the section it belongs to ("" before the first)
    QString key;        // for a key line: the key, trimmed
    int valueStart = -1;  // for a key line: where the value starts in `text`
    bool isSection = false;
};

struct Contents {
    std::vector<Line> lines;
    QString lineEnd = QStringLiteral("\r\n");
    bool windows1252 = false;
    bool bom = false;
    bool endsWithLineEnd = true;
};

Line parseLine(const QString& text, const QString& currentSection) {
    Line line{text, currentSection, QString(), -1, false};
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';'))) return line;
    if (trimmed.startsWith(QLatin1Char('['))) {
        const int close = trimmed.indexOf(QLatin1Char(']'));
        if (close > 0) {
            line.isSection = true;
            line.section = trimmed.mid(1, close - 1).trimmed();
            return line;
        }
    }
    const int equals = text.indexOf(QLatin1Char('='));
    if (equals < 0) return line;
    line.key = text.left(equals).trimmed();
    if (line.key.isEmpty()) return line;
    int start = equals + 1;
    while (start < text.size() && text.at(start).isSpace()) ++start;
    line.valueStart = start;
    return line;
}

Contents load(const QString& path) {
    Contents c;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return c;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        c.bom = true;
        bytes.remove(0, 3);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        c.windows1252 = true;
        text = Windows1252::decode(bytes);
    }
    c.lineEnd = text.contains(QLatin1String("\r\n")) || !text.contains(QLatin1Char('\n'))
                    ? QStringLiteral("\r\n") : QStringLiteral("\n");
    c.endsWithLineEnd = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    QStringList rows = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n'))) rows.removeLast();
    QString section;
    for (QString& row : rows) {
        if (row.endsWith(QLatin1Char('\r'))) row.chop(1);
        Line line = parseLine(row, section);
        section = line.section;
        c.lines.push_back(std::move(line));
    }
    return c;
}

bool validUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);  // the decoding happens on conversion
    return !utf8.hasError();
}

bool hasHighBytes(const QByteArray& bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
}

// A comment whose "ó" is not UTF-8 in Windows-1252 ("\xF3n"). Written at the top of a
// Windows-1252 file whose bytes would otherwise all read as UTF-8 ("Ã±" is "\xC3\xB1", which is
// "ñ" in UTF-8), so that the next read takes the file as it was written.
const QString kCommentWindows1252 = QStringLiteral("; Codificación: Windows-1252");

bool save(const QString& path, const Contents& c) {
    QString text;
    for (size_t i = 0; i < c.lines.size(); ++i) {
        text += c.lines[i].text;
        if (i + 1 < c.lines.size() || c.endsWithLineEnd) text += c.lineEnd;
    }
    QByteArray bytes;
    if (c.windows1252 && Windows1252::canEncode(text)) {
        // The file keeps the code page it was read in; the read tells it by UTF-8 validity.
        bytes = Windows1252::encode(text);
        if (hasHighBytes(bytes) && validUtf8(bytes)) bytes = Windows1252::encode(kCommentWindows1252 + c.lineEnd + text);
    } else {
        if (c.bom) bytes = "\xEF\xBB\xBF";
        bytes += text.toUtf8();
    }
    const bool created = !QFileInfo::exists(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // The settings file may hold stored credentials: a new one is the user's alone. An existing
    // file keeps the permissions it has (QSaveFile carries them over).
    if (created) file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A key before the first section belongs to none and is never found (as on Windows).
bool isKeyOf(const Line& line, const QString& section, const QString& key) {
    return !line.isSection && line.valueStart >= 0 && !line.section.isEmpty() && sameName(line.section, section) &&
           sameName(line.key, key);
}

const Line* find(const Contents& c, const QString& section, const QString& key) {
    const QString s = section.trimmed(), k = key.trimmed();
    for (const Line& line : c.lines) {
        if (isKeyOf(line, s, k)) return &line;
    }
    return nullptr;
}

bool breaksLines(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::read(const QString& section, const QString& key, const QString& defaultValue) const {
    const Contents c = load(path_);
    const Line* line = find(c, section, key);
    return line ? line->text.mid(line->valueStart).trimmed() : defaultValue;
}

bool IniFile::contains(const QString& section, const QString& key) const {
    return find(load(path_), section, key) != nullptr;
}

bool IniFile::write(const QString& section, const QString& key, const QString& value) {
    const QString s = section.trimmed(), k = key.trimmed(), v = value.trimmed();
    if (s.isEmpty() || k.isEmpty() || breaksLines(s) || breaksLines(k) || breaksLines(v) ||
        s.contains(QLatin1Char(']')) || k.contains(QLatin1Char('=')) || k.startsWith(QLatin1Char(';')) ||
        k.startsWith(QLatin1Char('['))) {
        return false;
    }
    Contents c = load(path_);
    for (Line& line : c.lines) {
        if (isKeyOf(line, s, k)) {
            line.text = line.text.left(line.valueStart) + v;
            return save(path_, c);
        }
    }
    Line added = parseLine(k + QLatin1Char('=') + v, s);
    // A new key goes after the last key or comment of the first such section, before the blank
    // lines that separate it from the next one.
    int sectionLine = -1, insertAt = -1;
    for (int i = 0; i < static_cast<int>(c.lines.size()); ++i) {
        const Line& line = c.lines[i];
        if (line.isSection) {
            if (sectionLine >= 0) break;
            if (sameName(line.section, s)) sectionLine = insertAt = i;
        } else if (sectionLine >= 0 && !line.text.trimmed().isEmpty()) {
            insertAt = i;
        }
    }
    if (sectionLine >= 0) {
        c.lines.insert(c.lines.begin() + insertAt + 1, std::move(added));
    } else {
        if (!c.lines.empty() && !c.lines.back().text.trimmed().isEmpty()) c.lines.push_back(Line{});
        c.lines.push_back(parseLine(QLatin1Char('[') + s + QLatin1Char(']'), s));
        c.lines.push_back(std::move(added));
    }
    c.endsWithLineEnd = true;
    return save(path_, c);
}

bool IniFile::removeKey(const QString& section, const QString& key) {
    const QString s = section.trimmed(), k = key.trimmed();
    Contents c = load(path_);
    const auto before = c.lines.size();
    std::erase_if(c.lines, [&](const Line& line) { return isKeyOf(line, s, k); });
    return c.lines.size() != before && save(path_, c);
}

QStringList IniFile::sections() const {
    QStringList names;
    for (const Line& line : load(path_).lines) {
        if (line.isSection && !names.contains(line.section, Qt::CaseInsensitive)) names.append(line.section);
    }
    return names;
}

QStringList IniFile::keys(const QString& section) const {
    const QString s = section.trimmed();
    QStringList names;
    for (const Line& line : load(path_).lines) {
        if (isKeyOf(line, s, line.key) && !names.contains(line.key, Qt::CaseInsensitive)) {
            names.append(line.key);
        }
    }
    return names;
}
