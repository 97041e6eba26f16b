/*
 * Reads CSS text into a flat list of tokens and writes a range of tokens back as CSS. The reader
 * first turns the text into normalized code points, then takes one token at a time, appending
 * decoded values to a single string that the tokens point into by offset and length. Writing
 * renders the tokens afresh from those values and runs the reader again on doubtful neighbours, to
 * learn whether a blank must part them. A change in how tokens are read therefore also changes
 * where blanks and escapes are written. Block pairing works on token indexes alone.
 */
#include "mailbox/pagina/CssTokens.h"

#include <QLatin1StringView>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace CssTokens {

namespace {

// Larger than any code point, so it equals no character that the reader compares it with.
constexpr char32_t kFin = 0xFFFFFFFF;  // past the end of the text
constexpr char32_t kReemplazo = 0xFFFD;

bool salto(char32_t c) { return c == '\n'; }
bool blanco(char32_t c) { return c == '\n' || c == '\t' || c == ' '; }
bool digito(char32_t c) { return c >= '0' && c <= '9'; }
bool hex(char32_t c) { return digito(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool letra(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// The end mark is ruled out first because it would pass the test for 0x80 and above, and a name
// running to the end of the text would then never stop.
bool inicioDeNombre(char32_t c) { return c != kFin && (letra(c) || c >= 0x80 || c == '_'); }
bool deNombre(char32_t c) { return inicioDeNombre(c) || digito(c) || c == '-'; }
// Tab and line break are missing from these ranges; url(), which uses the test, has handled blanks
// before it gets here.
bool noImprimible(char32_t c) { return c <= 8 || c == 0xB || (c >= 0xE && c <= 0x1F) || c == 0x7F; }
// A backslash at the very end of the text counts as valid, since the end mark is no line break;
// escape() then yields U+FFFD. Testing "\n" is enough because CR and FF were already converted.
bool escapeValido(char32_t a, char32_t b) { return a == '\\' && !salto(b); }
// Needs three code points of lookahead: "-a", "--" and "-\" with a valid escape begin a name,
// while "-" alone and "-5" do not.
bool iniciaNombre(char32_t a, char32_t b, char32_t c) {
    if (a == '-') return inicioDeNombre(b) || b == '-' || escapeValido(b, c);
    if (inicioDeNombre(a)) return true;
    return escapeValido(a, b);
}
bool iniciaNumero(char32_t a, char32_t b, char32_t c) {
    // A sign or a point needs a digit behind it: "+.5" begins a number, "+." does not.
    if (a == '+' || a == '-') return digito(b) || (b == '.' && digito(c));
    if (a == '.') return digito(b);
    return digito(a);
}

// Values are stored as UTF-16, so a code point above U+FFFF takes two units, and token offsets and
// lengths count units, not characters.
void agregarCodigo(QString& s, char32_t c) {
    if (c > 0xFFFF) {
        s += QChar(QChar::highSurrogate(c));
        s += QChar(QChar::lowSurrogate(c));
    } else {
        s += QChar(static_cast<char16_t>(c));
    }
}

// The text as the engine's tokenizer takes it: code points, line breaks as "\n", and U+FFFD
// for NUL and for a surrogate without its pair.
std::u32string preprocesado(QStringView css) {
    std::u32string r;
    r.reserve(static_cast<std::size_t>(css.size()));
    for (qsizetype i = 0; i < css.size(); ++i) {
        const char16_t c = css.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < css.size() && QChar::isLowSurrogate(css.at(i + 1).unicode())) {
            r += QChar::surrogateToUcs4(c, css.at(++i).unicode());
        } else if (QChar::isSurrogate(c) || c == 0) {
            r += kReemplazo;
        } else if (c == '\r') {
            // CR LF is taken as a pair, so it gives one line break and not two.
            if (i + 1 < css.size() && css.at(i + 1) == QLatin1Char('\n')) ++i;
            r += U'\n';
        } else if (c == '\f') {
            r += U'\n';
        } else {
            r += c;
        }
    }
    return r;
}

}  // namespace

// Holds the state of one reading: the position `i` moves forward through `s` while the values pile
// up in the list's text. Methods that read a value note where that text ends, append to it and
// then close the token, or cut the text back to the noted place when the value turns out broken.
class Lector {
public:
    // Decoding never gives more UTF-16 units than were read, so the source's length is room enough
    // for all the values.
    explicit Lector(QStringView css) : s(preprocesado(css)) { lista.textos.reserve(css.size()); }

    // Every call of token() moves `i` forward by at least one, which is what ends this loop. The
    // list is moved out at the end, so a reader serves for one reading.
    Lista leer() {
        while (i < s.size()) token();
        return std::move(lista);
    }

private:
    std::u32string s;
    std::size_t i = 0;
    Lista lista;

    // Looking past the end gives the end mark instead of reading out of range, so callers can look
    // several places ahead without checking the length.
    char32_t en(std::size_t k) const { return i + k < s.size() ? s[i + k] : kFin; }

    // Appends a token whose value is what was written to the text since `inicio`.
    void cerrar(Tipo tipo, qsizetype inicio, qsizetype unidad = -1, bool marca = false) {
        Token t{tipo, marca, static_cast<std::uint32_t>(inicio), 0, 0};
        const qsizetype fin = lista.textos.size();
        // `unidad` is the offset where a dimension's unit begins, or negative when there is none.
        // For "12px" appended at offset 0, `inicio` is 0 and `unidad` 2, giving a value of 2 units
        // and a unit of 2.
        t.largo = static_cast<std::uint32_t>((unidad < 0 ? fin : unidad) - inicio);
        if (unidad >= 0) t.largoUnidad = static_cast<std::uint32_t>(fin - unidad);
        lista.tokens.push_back(t);
    }
    // Starting at the current end of the text gives the token an empty value.
    void simple(Tipo tipo) { cerrar(tipo, lista.textos.size()); }

    // After a backslash that begins a valid escape.
    char32_t escape() {
        const char32_t c = en(0);
        if (c == kFin) return kReemplazo;
        if (!hex(c)) {
            ++i;
            return c;
        }
        char32_t v = 0;
        // Six digits at most, so the value stays within 0xFFFFFF and cannot overflow.
        for (int n = 0; n < 6 && hex(en(0)); ++n, ++i) {
            const char32_t h = en(0);
            // Setting bit 0x20 turns a capital into its small letter: "F" becomes "f", and 'f' -
            // 'a' + 10 is 15.
            v = v * 16 + (digito(h) ? h - '0' : (h | 0x20) - 'a' + 10);
        }
        // One blank after the digits belongs to the escape: "\41 b" is "A" and then "b", whereas
        // "\41b" is the single code point U+041B.
        if (blanco(en(0))) ++i;
        // Zero, surrogates and values beyond U+10FFFF stand for no usable character and become
        // U+FFFD.
        return v == 0 || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF ? kReemplazo : v;
    }

    // Appends the decoded name and stops at the first code point that cannot continue it, without
    // closing a token: the caller decides whether it was an identifier, a hash, an at-keyword or a
    // unit.
    void nombre() {
        for (;;) {
            const char32_t c = en(0);
            if (deNombre(c)) {
                agregarCodigo(lista.textos, c);
                ++i;
            } else if (escapeValido(c, en(1))) {
                // Steps over the backslash, since escape() expects to stand just after it. What it
                // returns joins the name even when it is no name character: "a\2f b" is the one
                // name "a/b".
                ++i;
                agregarCodigo(lista.textos, escape());
            } else {
                return;
            }
        }
    }

    // The opening quote has been passed already. The matching quote or the end of the text closes
    // the string as a good one; the other kind of quote is plain text.
    void cadena(char32_t comilla) {
        const qsizetype inicio = lista.textos.size();
        for (;;) {
            const char32_t c = en(0);
            if (c == kFin || c == comilla) {
                if (c != kFin) ++i;
                return cerrar(Tipo::Cadena, inicio);
            }
            if (salto(c)) {
                lista.textos.truncate(inicio);  // the line break is read again, as blanks
                return simple(Tipo::CadenaMala);
            }
            ++i;
            if (c == '\\') {
                // A backslash that ends the text adds nothing; the next turn finds the end and
                // closes the string.
                if (en(0) == kFin) continue;
                // An escaped line break continues the string on the next line and leaves nothing
                // in the value. It must be caught before escape(), which would return the break as
                // a character.
                if (salto(en(0))) {
                    ++i;
                    continue;
                }
                agregarCodigo(lista.textos, escape());
            } else {
                agregarCodigo(lista.textos, c);
            }
        }
    }

    // Skips the rest of a broken url up to and including its ")".
    void restosDeUrl() {
        while (i < s.size()) {
            const char32_t c = en(0);
            ++i;
            if (c == ')') return;
            // Called for its movement alone: the escaped character is passed over, so "\)" does
            // not end the url.
            if (escapeValido(c, en(0))) escape();
        }
    }

    // Reads on from just after "url(", when no quote follows.
    void url() {
        const qsizetype inicio = lista.textos.size();
        while (blanco(en(0))) ++i;
        for (;;) {
            const char32_t c = en(0);
            if (c == kFin) return cerrar(Tipo::Url, inicio);
            ++i;
            if (c == ')') return cerrar(Tipo::Url, inicio);
            // Blanks may only stand before the closing ")" or the end: "url( a )" has the value
            // "a", but in "url(a b)" the "b" makes the url broken and control falls to the lines
            // after this chain.
            if (blanco(c)) {
                while (blanco(en(0))) ++i;
                if (en(0) == ')' || en(0) == kFin) {
                    if (en(0) == ')') ++i;
                    return cerrar(Tipo::Url, inicio);
                }
            } else if (c == '\\' && escapeValido(c, en(0))) {
                agregarCodigo(lista.textos, escape());
                continue;
            } else if (c != '"' && c != '\'' && c != '(' && c != '\\' && !noImprimible(c)) {
                agregarCodigo(lista.textos, c);
                continue;
            }
            // Reached by a quote, a "(", an unprintable character, a backslash before a line
            // break, or text after a blank. The part of the value already written is taken back,
            // so the broken url carries none.
            restosDeUrl();
            lista.textos.truncate(inicio);
            return simple(Tipo::UrlMala);
        }
    }

    void identOFuncion() {
        const qsizetype inicio = lista.textos.size();
        nombre();
        if (en(0) != '(') return cerrar(Tipo::Ident, inicio);
        ++i;
        // The comparison is made on the decoded name, so "u\72l(" is treated as "url(" too.
        if (QStringView(lista.textos).mid(inicio).compare(QLatin1StringView("url"), Qt::CaseInsensitive) == 0) {
            // Quoted, it is a function whose argument is a string; bare, one url token.
            while (blanco(en(0)) && blanco(en(1))) ++i;
            // At most one blank is left unread before the argument, so a quote is found at the
            // first or the second place. That blank is then read as a token of its own: "url(
            // 'a')" gives a function, a blank and a string.
            const char32_t a = en(0);
            const char32_t b = en(1);
            const bool comilla = a == '"' || a == '\'' || (blanco(a) && (b == '"' || b == '\''));
            if (!comilla) {
                // An unquoted url keeps only its address as value, so the name is taken out of the
                // text before url() notes its start.
                lista.textos.truncate(inicio);
                return url();
            }
        }
        cerrar(Tipo::Funcion, inicio);
    }

    void numerico() {
        const qsizetype inicio = lista.textos.size();
        const auto tomar = [&] {
            agregarCodigo(lista.textos, en(0));
            ++i;
        };
        if (en(0) == '+' || en(0) == '-') tomar();
        while (digito(en(0))) tomar();
        // The point belongs to the number only when a digit follows: "1." is the number "1" and
        // then the character ".".
        if (en(0) == '.' && digito(en(1))) {
            tomar();
            while (digito(en(0))) tomar();
        }
        // Decides between exponent and unit: "1e5" is a number, while "1em" and "1e-x" are
        // dimensions with the units "em" and "e-x".
        if ((en(0) == 'e' || en(0) == 'E') && (digito(en(1)) || ((en(1) == '+' || en(1) == '-') && digito(en(2))))) {
            tomar();
            // The first call takes the "e", this one the sign or the first digit, both checked
            // above.
            tomar();
            while (digito(en(0))) tomar();
        }
        if (iniciaNombre(en(0), en(1), en(2))) {
            const qsizetype unidad = lista.textos.size();
            nombre();
            return cerrar(Tipo::Dimension, inicio, unidad);
        }
        if (en(0) == '%') {
            ++i;
            return cerrar(Tipo::Porcentaje, inicio);
        }
        cerrar(Tipo::Numero, inicio);
    }

    // Just past "u+": as Chromium's tokenizer of Qt WebEngine 6.4 reads a unicode-range.
    void rangoUnicode() {
        const qsizetype inicio = lista.textos.size();
        const auto tomar = [&] {
            agregarCodigo(lista.textos, en(0));
            ++i;
        };
        int quedan = 6;
        while (quedan > 0 && hex(en(0))) {
            tomar();
            --quedan;
        }
        if (quedan > 0 && en(0) == '?') {
            while (quedan > 0 && en(0) == '?') {
                tomar();
                --quedan;
            }
        } else if (en(0) == '-' && hex(en(1))) {
            tomar();
            for (quedan = 6; quedan > 0 && hex(en(0)); --quedan) tomar();
        }
        cerrar(Tipo::RangoUnicode, inicio);
    }

    // Moves past both characters itself, unlike delim(), whose caller has already stepped over the
    // one it passes.
    void delimDoble() {
        const qsizetype inicio = lista.textos.size();
        agregarCodigo(lista.textos, en(0));
        agregarCodigo(lista.textos, en(1));
        i += 2;
        cerrar(Tipo::DelimDoble, inicio);
    }

    void delim(char32_t c) {
        const qsizetype inicio = lista.textos.size();
        agregarCodigo(lista.textos, c);
        cerrar(Tipo::Delim, inicio);
    }

    // Takes one token, or one comment, which leaves no token. The order of the tests matters where
    // one beginning is also the beginning of another.
    void token() {
        const char32_t c = en(0);
        if (c == '/' && en(1) == '*') {
            i += 2;
            while (i < s.size() && !(en(0) == '*' && en(1) == '/')) ++i;
            // In an unclosed comment the search ends at the end of the text, and the limit keeps
            // `i` from going beyond it.
            i = std::min(i + 2, s.size());
            return;
        }
        if (blanco(c)) {
            // A whole run of blanks becomes one token without text; only whether it held a line
            // break is kept, in its mark.
            bool conSalto = false;
            while (blanco(en(0))) conSalto |= salto(s[i++]);
            return cerrar(Tipo::Blanco, lista.textos.size(), -1, conSalto);
        }
        if (c == '"' || c == '\'') {
            ++i;
            return cadena(c);
        }
        if (digito(c)) return numerico();
        // Must come before the test for a name, which would take the "u" as an identifier and
        // leave the "+" behind.
        if ((c == 'u' || c == 'U') && en(1) == '+' && (hex(en(2)) || en(2) == '?')) {
            i += 2;
            return rangoUnicode();
        }
        if (inicioDeNombre(c)) return identOFuncion();
        if ((c == '~' || c == '|' || c == '^' || c == '$' || c == '*') && en(1) == '=') return delimDoble();
        if (c == '|' && en(1) == '|') return delimDoble();
        switch (c) {
            case '#':
                if (deNombre(en(1)) || escapeValido(en(1), en(2))) {
                    // Tested before the name is consumed, because it needs the lookahead: "#1a" is
                    // a hash, but its name could not begin an identifier.
                    const bool id = iniciaNombre(en(1), en(2), en(3));
                    ++i;
                    const qsizetype inicio = lista.textos.size();
                    nombre();
                    return cerrar(Tipo::Almohadilla, inicio, -1, id);
                }
                break;
            case '(': ++i; return simple(Tipo::AbreParentesis);
            case ')': ++i; return simple(Tipo::CierraParentesis);
            case '[': ++i; return simple(Tipo::AbreCorchete);
            case ']': ++i; return simple(Tipo::CierraCorchete);
            case '{': ++i; return simple(Tipo::AbreLlave);
            case '}': ++i; return simple(Tipo::CierraLlave);
            case ',': ++i; return simple(Tipo::Coma);
            case ':': ++i; return simple(Tipo::DosPuntos);
            case ';': ++i; return simple(Tipo::PuntoYComa);
            case '+':
            case '.':
                if (iniciaNumero(c, en(1), en(2))) return numerico();
                break;
            case '-':
                if (iniciaNumero(c, en(1), en(2))) return numerico();
                // Stands before the test for a name because "--" begins one: "-->" would otherwise
                // become the name "--" and a ">".
                if (en(1) == '-' && en(2) == '>') {
                    i += 3;
                    return simple(Tipo::Cdc);
                }
                if (iniciaNombre(c, en(1), en(2))) return identOFuncion();
                break;
            case '<':
                if (en(1) == '!' && en(2) == '-' && en(3) == '-') {
                    i += 4;
                    return simple(Tipo::Cdo);
                }
                break;
            case '@':
                if (iniciaNombre(en(1), en(2), en(3))) {
                    ++i;
                    const qsizetype inicio = lista.textos.size();
                    nombre();
                    return cerrar(Tipo::Arroba, inicio);
                }
                break;
            case '\\':
                if (escapeValido(c, en(1))) return identOFuncion();
                break;
            default: break;
        }
        // The cases that broke out of the switch end here as well, as a single character.
        ++i;
        delim(c);
    }
};

QString Lista::nombre(const Token& t) const {
    QString r = valor(t).toString();
    for (QChar& c : r)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + ('a' - 'A'));
    return r;
}

bool Lista::es(std::size_t i, Tipo tipo, QLatin1StringView v) const {
    // An index past the end is simply no match, so a caller may ask about the token after the last
    // one.
    if (i >= tokens.size() || tokens[i].tipo != tipo) return false;
    const QStringView texto = valor(tokens[i]);
    if (texto.size() != v.size()) return false;
    for (qsizetype k = 0; k < texto.size(); ++k) {
        char16_t a = texto.at(k).unicode();
        if (a >= 'A' && a <= 'Z') a += 'a' - 'A';
        // Going through unsigned char keeps a Latin-1 character above 0x7F from being
        // sign-extended where char is signed: 0xE9 would become 0xFFE9 and match nothing.
        char16_t b = static_cast<unsigned char>(v.at(k).toLatin1());
        if (b >= 'A' && b <= 'Z') b += 'a' - 'A';
        if (a != b) return false;
    }
    return true;
}

bool Lista::esDelim(std::size_t i, char c) const {
    return i < tokens.size() && tokens[i].tipo == Tipo::Delim && valor(tokens[i]) == QLatin1Char(c);
}

void Lista::agregar(Tipo tipo, QStringView v, QStringView u, bool marca) {
    // The offset is taken before anything is appended, and the unit must follow the value
    // directly, since unidad() looks for it at `inicio` + `largo`.
    Token t{tipo, marca, static_cast<std::uint32_t>(textos.size()), static_cast<std::uint32_t>(v.size()),
            static_cast<std::uint32_t>(u.size())};
    textos += v;
    textos += u;
    tokens.push_back(t);
}

// Offsets hold only within their own list, so the text is appended here again and the new token
// gets offsets of its own.
void Lista::copiar(const Lista& otra, const Token& t) { agregar(t.tipo, otra.valor(t), otra.unidad(t), t.marca); }

Lista leer(QStringView css) { return Lector(css).leer(); }

namespace {

// A value's code points as they are (a value holds no lone surrogate: the reader made them U+FFFD).
std::u32string codigos(QStringView v) {
    std::u32string r;
    r.reserve(static_cast<std::size_t>(v.size()));
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char16_t c = v.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < v.size() && QChar::isLowSurrogate(v.at(i + 1).unicode()))
            r += QChar::surrogateToUcs4(c, v.at(++i).unicode());
        else
            r += QChar::isSurrogate(c) ? kReemplazo : char32_t(c);
    }
    return r;
}

void escapeHex(QString& r, char32_t c) {
    r += QLatin1Char('\\');
    r += QString::number(static_cast<uint>(c), 16);
    // The blank ends the escape: in "\27 a" the "a" would otherwise be read as a third hex digit.
    // The reader consumes it, so it adds nothing to the value.
    r += QLatin1Char(' ');
}

// A name's code points, each as itself when it is a name character (a digit too, unless
// `comoIdent` and it would begin a number), else escaped by its code.
void nombreEscrito(QString& r, QStringView v, bool comoIdent) {
    const std::u32string cs = codigos(v);
    // A lone "-" begins no name, so it is escaped to be read back as an identifier.
    if (comoIdent && cs.size() == 1 && cs[0] == '-') {
        r += QLatin1String("\\-");
        return;
    }
    for (std::size_t k = 0; k < cs.size(); ++k) {
        const char32_t c = cs[k];
        // The name "1a" is written "\31 a", and "-1" is written "-\31 "; left plain, both would be
        // read as numbers.
        const bool numero = comoIdent && digito(c) && (k == 0 || (k == 1 && cs[0] == '-'));
        if (deNombre(c) && !numero) {
            agregarCodigo(r, c);
        } else {
            escapeHex(r, c);
        }
    }
}

void cadenaEscrita(QString& r, QStringView v) {
    r += QLatin1Char('\'');
    for (const char32_t c : codigos(v)) {
        // A decoded value can hold a line break that came from an escape such as "\a "; written
        // raw it would break the string.
        if (c < 0x20 || c == 0x7F || c == '\'' || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&' ||
            c == '/' || c == '*')
            escapeHex(r, c);
        else
            agregarCodigo(r, c);
    }
    r += QLatin1Char('\'');
}

// Whether the token is written as a blank (see escribir).
bool comoBlanco(const Lista& l, const Token& t) {
    switch (t.tipo) {
        case Tipo::Blanco:
        case Tipo::UrlMala:
        case Tipo::Cdo:
        case Tipo::Cdc: return true;
        case Tipo::Delim: {
            const QStringView v = l.valor(t);
            // A backslash written as itself would escape the first character of whatever follows
            // it.
            return v == QLatin1Char('<') || v == QLatin1Char('\\');
        }
        default: return false;
    }
}

// Expects a token that comoBlanco() turned down: blanks, broken urls and comment markers reach the
// default and give empty text, while seJuntan() needs a first and a last character.
QString texto(const Lista& l, const Token& t) {
    QString r;
    switch (t.tipo) {
        case Tipo::Ident: nombreEscrito(r, l.valor(t), true); break;
        case Tipo::Funcion:
            nombreEscrito(r, l.valor(t), true);
            r += QLatin1Char('(');
            break;
        case Tipo::Arroba:
            r += QLatin1Char('@');
            nombreEscrito(r, l.valor(t), true);
            break;
        case Tipo::Almohadilla:
            r += QLatin1Char('#');
            // The mark decides how a leading digit is written: "#1a" stays as it is, while an
            // escaped digit is escaped again, so that the mark is the same on rereading.
            nombreEscrito(r, l.valor(t), t.marca);
            break;
        case Tipo::Cadena: cadenaEscrita(r, l.valor(t)); break;
        // An empty string: a "url(" before it stays a function when read again.
        case Tipo::CadenaMala: r += QLatin1String("''"); break;
        case Tipo::Url:
            r += QLatin1String("url(");
            // Everything but name characters is escaped, so "a/b" is written "url(a\2f b)" and no
            // quote, blank or bracket can break the url.
            nombreEscrito(r, l.valor(t), false);
            r += QLatin1Char(')');
            break;
        case Tipo::Delim:
        case Tipo::DelimDoble: r += l.valor(t); break;
        case Tipo::RangoUnicode:
            r += QLatin1String("U+");
            r += l.valor(t);
            break;
        case Tipo::Numero: r += l.valor(t); break;
        case Tipo::Porcentaje:
            r += l.valor(t);
            r += QLatin1Char('%');
            break;
        case Tipo::Dimension: {
            r += l.valor(t);
            const QStringView u = l.unidad(t);
            // A unit "e5" or "e-5" would be read as the number's exponent.
            const auto en = [&u](qsizetype k) { return k < u.size() ? u.at(k).unicode() : char16_t(0); };
            // Such a unit comes from an escape: "1\65 5" has the value "1" and the unit "e5".
            // Escaping the "e" again keeps it from becoming the number "1e5".
            const bool exponente =
                (en(0) == 'e' || en(0) == 'E') && (digito(en(1)) || ((en(1) == '+' || en(1) == '-') && digito(en(2))));
            if (exponente) {
                escapeHex(r, u.at(0).unicode());
                nombreEscrito(r, u.mid(1), false);
            } else {
                nombreEscrito(r, u, true);
            }
            break;
        }
        case Tipo::DosPuntos: r += QLatin1Char(':'); break;
        case Tipo::PuntoYComa: r += QLatin1Char(';'); break;
        case Tipo::Coma: r += QLatin1Char(','); break;
        case Tipo::AbreCorchete: r += QLatin1Char('['); break;
        case Tipo::CierraCorchete: r += QLatin1Char(']'); break;
        case Tipo::AbreParentesis: r += QLatin1Char('('); break;
        case Tipo::CierraParentesis: r += QLatin1Char(')'); break;
        case Tipo::AbreLlave: r += QLatin1Char('{'); break;
        case Tipo::CierraLlave: r += QLatin1Char('}'); break;
        default: break;
    }
    return r;
}

// Compares the texts and not the offsets, because the two tokens may come from different lists.
bool iguales(const Lista& a, const Token& x, const Lista& b, const Token& y) {
    return x.tipo == y.tipo && x.marca == y.marca && a.valor(x) == b.valor(y) && a.unidad(x) == b.unidad(y);
}

// Whether `ta` then `tb`, written side by side, would read as other tokens than `a` and `b`, or
// put "/" beside "*".
bool seJuntan(const Lista& l, const Token& a, const QString& ta, const Token& b, const QString& tb) {
    const QChar fin = ta.back();
    const QChar inicio = tb.front();
    if ((fin == QLatin1Char('/') && inicio == QLatin1Char('*')) ||
        (fin == QLatin1Char('*') && inicio == QLatin1Char('/')))
        return true;
    // A token that ends in a bracket, a separator or a quote ends wherever it stands, and one
    // that begins so begins a token of its own whatever stands before it (no written token ends
    // in a backslash): most pairs need no reading.
    const QStringView aparte(u"{}[]();,:'");
    // "(" is left out as a beginning because it does change what precedes it: the name "a" and a
    // "(" would be read as the function "a(".
    if (aparte.contains(fin) || (inicio != QLatin1Char('(') && aparte.contains(inicio))) return false;
    // The reader itself is the judge: "1" and "px" come back as one dimension, so they need a
    // blank; "a" and "+" come back as they were and need none.
    const Lista juntos = leer(QString(ta + tb));
    return juntos.size() != 2 || !iguales(l, a, juntos, juntos[0]) || !iguales(l, b, juntos, juntos[1]);
}

// Whether the name `t` is "u", which the engine reads as the start of a unicode-range when "+"
// and a hex digit or "?" follow it.
bool esU(const Lista& l, const Token& t) {
    return t.tipo == Tipo::Ident && t.largo == 1 && (l.valor(t) == QLatin1Char('u') || l.valor(t) == QLatin1Char('U'));
}

// Whether `texto` (what follows a written "u") makes a unicode-range of it: "+" and a hex
// digit or "?"; unknown (nullopt) while it is "+" alone.
std::optional<bool> haceRango(const QString& texto) {
    if (texto.isEmpty() || texto.front() != QLatin1Char('+')) return false;
    if (texto.size() == 1) return std::nullopt;
    const char16_t c = texto.at(1).unicode();
    return hex(c) || c == '?';
}

}  // namespace

// Blanks are only noted when met and written before the next real token or at the end, so a run
// collapses into one. The previous token is kept with its written text, which may differ from its
// source, for the test of whether the two would join.
QString escribir(const Lista& l, std::size_t desde, std::size_t hasta, bool* separados) {
    QString r;
    const Token* anterior = nullptr;
    QString textoAnterior;
    bool blancoPendiente = false;
    bool saltoPendiente = false;
    qsizetype posicionU = -1;  // of the last name "u" written, while what follows it is not known
    for (std::size_t i = desde; i < hasta && i < l.size(); ++i) {
        const Token& t = l[i];
        if (comoBlanco(l, t)) {
            blancoPendiente = true;
            saltoPendiente |= t.tipo == Tipo::Blanco && t.marca;
            continue;
        }
        const QString tt = texto(l, t);
        if (!blancoPendiente && posicionU >= 0) {
            // A "u" written as itself, then what follows it side by side: the "u" is escaped when
            // that would make a range (unless the "+" after it and this token need a blank).
            const bool trasMas = posicionU != r.size() - 1;
            const std::optional<bool> rango = haceRango(r.mid(posicionU + 1) + tt);
            // For "u" and "+5" the name is rewritten, giving "\75 +5". For "u", "+" and "5" it
            // stays, because the blank needed between "+" and "5" already prevents a range.
            if (rango.value_or(false) && (!trasMas || !seJuntan(l, *anterior, textoAnterior, t, tt))) {
                QString escapada;
                escapeHex(escapada, r.at(posicionU).unicode());
                r.replace(posicionU, 1, escapada);
                // seJuntan() below must see the escaped form; with the old "u" it would find a
                // range and ask for a needless blank.
                if (!trasMas) textoAnterior = escapada;
            }
            // With "+" alone the question stays open for the next token; any definite answer ends
            // the watch on this "u".
            if (rango.has_value()) posicionU = -1;
        }
        if (blancoPendiente) {
            r += saltoPendiente ? QLatin1Char('\n') : QLatin1Char(' ');
            posicionU = -1;
        } else if (anterior && seJuntan(l, *anterior, textoAnterior, t, tt)) {
            r += QLatin1Char(' ');
            posicionU = -1;
            // Set only for a blank that was put in here, not for one that the tokens already held.
            if (separados) *separados = true;
        }
        blancoPendiente = saltoPendiente = false;
        r += tt;
        if (esU(l, t)) posicionU = r.size() - 1;
        anterior = &t;
        textoAnterior = tt;
    }
    if (blancoPendiente) r += saltoPendiente ? QLatin1Char('\n') : QLatin1Char(' ');
    return r;
}

// Keeps a stack of the open blocks and compares each closer with the innermost one only. For "(",
// "[", ")" the last does not close the "[", so both openers stay open and the result is 3, 3, 2.
std::vector<std::uint32_t> parejas(const Lista& l) {
    std::vector<std::uint32_t> r(l.size());
    std::vector<std::uint32_t> abiertos;
    const auto cierre = [](Tipo t) {
        return t == Tipo::AbreCorchete ? Tipo::CierraCorchete
               : t == Tipo::AbreLlave  ? Tipo::CierraLlave
                                       : Tipo::CierraParentesis;
    };
    for (std::uint32_t i = 0; i < l.size(); ++i) {
        r[i] = i;
        const Tipo t = l[i].tipo;
        if (t == Tipo::Funcion || t == Tipo::AbreParentesis || t == Tipo::AbreCorchete || t == Tipo::AbreLlave) {
            abiertos.push_back(i);
            // Stands as "left open" until the matching closer overwrites it.
            r[i] = static_cast<std::uint32_t>(l.size());
        } else if (!abiertos.empty() && t == cierre(l[abiertos.back()].tipo)) {
            r[abiertos.back()] = i;
            abiertos.pop_back();
        }
    }
    return r;
}

}  // namespace CssTokens
