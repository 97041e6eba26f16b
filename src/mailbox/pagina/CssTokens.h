#pragma once
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <vector>

// CSS read as the browser engine reads it: the tokens of the CSS syntax standard (Syntax Level
// 3, "Tokenization") as the Chromium of Qt WebEngine 6.4 reads them (with the unicode-range,
// column and attribute-match tokens of the draft it follows). The text is preprocessed as the engine does (CR,
// CR LF and FF are line breaks, NUL and lone surrogates U+FFFD); comments are read and dropped;
// escapes are decoded inside names, strings and url( ) once, where the engine decodes them, so
// an escaped slash or star never becomes a comment later. Every reader of CSS in the page maker
// judges these tokens (the cleaner, the allow-list, the load check), and what is kept is
// written back from them by escribir, never copied from the source. One pass, linear, no
// expression.
namespace CssTokens {

enum class Tipo : std::uint8_t {
    Ident,
    Funcion,      // a name and its "(": the value is the name
    Arroba,       // an at-keyword: the value is the name without "@"
    Almohadilla,  // a hash: the value is the name without "#"
    Cadena,       // a string: the value is its text, decoded
    CadenaMala,   // a string broken by a line break
    Url,          // url( ) without quotes: the value is its text, decoded
    UrlMala,
    Delim,  // one character: the value
    // Two characters the engine reads as one token: "~=", "|=", "^=", "$=", "*=" and "||" (the
    // value).
    DelimDoble,
    // "u+" and what follows it, read as the engine of Qt WebEngine 6.4 still reads it (the older
    // CSS Syntax draft): hex digits and "?", or two runs of hex digits joined by "-" (the value,
    // as written, without "u+").
    RangoUnicode,
    Numero,
    Porcentaje,
    Dimension,  // the value is the number, the unit apart
    Blanco,
    Cdo,  // "<!--"
    Cdc,  // "-->"
    DosPuntos,
    PuntoYComa,
    Coma,
    AbreCorchete,
    CierraCorchete,
    AbreParentesis,
    CierraParentesis,
    AbreLlave,
    CierraLlave,
};

struct Token {
    Tipo tipo;
    // A hash whose name would start an identifier ("#a", not "#1"): only such one is an id
    // selector. Blanks: whether they hold a line break.
    bool marca = false;
    // Its text in Lista::textos: the value (a number as written: digits, sign, point and
    // exponent only), then a dimension's unit.
    std::uint32_t inicio = 0;
    std::uint32_t largo = 0;
    std::uint32_t largoUnidad = 0;
};

// Tokens and the text of their values, kept in one string (a sheet of a million tokens holds
// no million strings).
class Lista {
public:
    std::vector<Token> tokens;

    std::size_t size() const { return tokens.size(); }
    const Token& operator[](std::size_t i) const { return tokens[i]; }
    QStringView valor(const Token& t) const { return QStringView(textos).mid(t.inicio, t.largo); }
    QStringView unidad(const Token& t) const { return QStringView(textos).mid(t.inicio + t.largo, t.largoUnidad); }
    // A name's value in lower case (ASCII only, as CSS compares names).
    QString nombre(const Token& t) const;
    // Whether the token is `tipo` with the value `v` (ASCII case ignored).
    bool es(std::size_t i, Tipo tipo, QLatin1StringView v) const;
    bool esDelim(std::size_t i, char c) const;

    void agregar(Tipo tipo, QStringView valor = {}, QStringView unidad = {}, bool marca = false);
    // A token of `otra`, with its text.
    void copiar(const Lista& otra, const Token& t);

private:
    QString textos;
    friend class Lector;
};

Lista leer(QStringView css);

// The tokens [desde, hasta) written so that reading the text again gives them back: names and
// strings escaped afresh (strings in single quotes; quotes, backslashes, line breaks, "<", ">",
// "&", "/" and "*" escaped by their code), numbers as written, and a blank between two tokens
// that would otherwise read as other tokens, or put "/" beside "*" (a name "u" before "+" is
// written escaped, so that no unicode-range forms across them). A run of blanks is one blank
// (a line break if any held one). Tokens the engine read side by side (a comment between them in
// the source) and that cannot be written so get that blank too: `separados`, when given, is set
// then, for a reader to whom a blank means something (a selector: "div/**/p" is no "div p"). What cannot be written so
// is written as what stands nearest: a string broken by a line break as an empty string, a broken url, a lone
// backslash, "<" and the HTML comment markers as a blank; the text can stand inside a <style> element and in an
// attribute.
QString escribir(const Lista& lista, std::size_t desde, std::size_t hasta, bool* separados = nullptr);
inline QString escribir(const Lista& lista) { return escribir(lista, 0, lista.size()); }

// For each token that opens a block (a function, "(", "[", "{"), the index of the token that
// closes it as the engine pairs them (a closer of another kind inside is a plain token); the
// size of the list when it is left open. Other tokens: their own index.
std::vector<std::uint32_t> parejas(const Lista& lista);

}  // namespace CssTokens
