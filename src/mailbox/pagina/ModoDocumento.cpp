/*
 * Chooses a page's layout mode from the doctype at the head of its source, and writes a short
 * doctype that stands for that mode. deFuente skips blanks, comments and other declarations until
 * it meets a doctype; leerDoctype splits that into a name and two identifiers, and modo compares
 * them with the known old ones. Whatever cannot be read as a doctype, or comes before one, ends in
 * quirks. declaracion and declaracionDe work the other way, from a mode to its text and from a
 * finished page to the text at its head.
 */
#include "mailbox/pagina/ModoDocumento.h"

#include <QLatin1StringView>

#include <optional>

namespace ModoDocumento {

namespace {

bool blanco(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\f');
}

// ASCII case only, as the HTML standard compares these names.
bool empiezaCon(QStringView texto, QLatin1StringView inicio) {
    // Without this length test the loop would index past the end of a text shorter than the
    // prefix.
    if (texto.size() < inicio.size()) return false;
    for (qsizetype i = 0; i < inicio.size(); ++i) {
        char16_t a = texto.at(i).unicode();
        char16_t b = static_cast<unsigned char>(inicio.at(i).toLatin1());
        if (a >= 'A' && a <= 'Z') a += 'a' - 'A';
        if (b >= 'A' && b <= 'Z') b += 'a' - 'A';
        if (a != b) return false;
    }
    return true;
}

bool igual(QStringView texto, QLatin1StringView otro) { return texto.size() == otro.size() && empiezaCon(texto, otro); }

struct Doctype {
    QString nombre;
    std::optional<QString> publico;
    std::optional<QString> sistema;
    bool forzarPeculiar = false;
};

// The doctype's tokens as the HTML standard's tokenizer reads them, `i` just past "<!DOCTYPE".
Doctype leerDoctype(QStringView s, qsizetype i) {
    Doctype d;
    const auto saltarBlancos = [&] {
        while (i < s.size() && blanco(s.at(i))) ++i;
    };
    saltarBlancos();
    // "<!DOCTYPE>" has no name, which selects quirks by itself.
    if (i >= s.size() || s.at(i) == QLatin1Char('>')) {
        d.forzarPeculiar = true;
        return d;
    }
    while (i < s.size() && !blanco(s.at(i)) && s.at(i) != QLatin1Char('>')) d.nombre += s.at(i++).toLower();
    saltarBlancos();
    // The source ended after the name with no ">", so the doctype is incomplete.
    if (i >= s.size()) {
        d.forzarPeculiar = true;
        return d;
    }
    if (s.at(i) == QLatin1Char('>')) return d;
    // A quoted identifier; false (quirks) when none is quoted or it is cut by ">" or the end.
    const auto identificador = [&](std::optional<QString>& destino) {
        // Blanks before the quote are optional, so PUBLIC"..." is read as well as PUBLIC "...".
        saltarBlancos();
        if (i >= s.size() || (s.at(i) != QLatin1Char('"') && s.at(i) != QLatin1Char('\''))) return false;
        const QChar comilla = s.at(i++);
        QString v;
        while (i < s.size() && s.at(i) != comilla && s.at(i) != QLatin1Char('>')) v += s.at(i++);
        destino = v;
        // A ">" inside the quotes ends the doctype early. The part read is already in destino, but
        // the false returned here makes the caller force quirks.
        if (i >= s.size() || s.at(i) != comilla) return false;
        ++i;
        return true;
    };
    const QStringView resto = s.mid(i);
    if (empiezaCon(resto, QLatin1StringView("public"))) {
        // Steps over the six letters of the keyword; "system" below has the same length.
        i += 6;
        if (!identificador(d.publico)) {
            d.forzarPeculiar = true;
            return d;
        }
        saltarBlancos();
        // After a public identifier the system one may be left out, so ">" here is no error.
        // Anything else must be a quoted identifier. What follows the system identifier is not
        // examined.
        if (i < s.size() && s.at(i) != QLatin1Char('>') && !identificador(d.sistema)) d.forzarPeculiar = true;
    } else if (empiezaCon(resto, QLatin1StringView("system"))) {
        i += 6;
        if (!identificador(d.sistema)) d.forzarPeculiar = true;
    } else {
        d.forzarPeculiar = true;
    }
    return d;
}

// The public identifiers that select quirks by their beginning (the HTML standard's list).
const char* const kPublicosPeculiares[] = {
    "+//silmaril//dtd html pro v0r11 19970101//",
    "-//as//dtd html 3.0 aswedit + extensions//",
    "-//advasoft ltd//dtd html 3.0 aswedit + extensions//",
    "-//ietf//dtd html 2.0 level 1//",
    "-//ietf//dtd html 2.0 level 2//",
    "-//ietf//dtd html 2.0 strict level 1//",
    "-//ietf//dtd html 2.0 strict level 2//",
    "-//ietf//dtd html 2.0 strict//",
    "-//ietf//dtd html 2.0//",
    "-//ietf//dtd html 2.1e//",
    "-//ietf//dtd html 3.0//",
    "-//ietf//dtd html 3.2 final//",
    "-//ietf//dtd html 3.2//",
    "-//ietf//dtd html 3//",
    "-//ietf//dtd html level 0//",
    "-//ietf//dtd html level 1//",
    "-//ietf//dtd html level 2//",
    "-//ietf//dtd html level 3//",
    "-//ietf//dtd html strict level 0//",
    "-//ietf//dtd html strict level 1//",
    "-//ietf//dtd html strict level 2//",
    "-//ietf//dtd html strict level 3//",
    "-//ietf//dtd html strict//",
    "-//ietf//dtd html//",
    "-//metrius//dtd metrius presentational//",
    "-//microsoft//dtd internet explorer 2.0 html strict//",
    "-//microsoft//dtd internet explorer 2.0 html//",
    "-//microsoft//dtd internet explorer 2.0 tables//",
    "-//microsoft//dtd internet explorer 3.0 html strict//",
    "-//microsoft//dtd internet explorer 3.0 html//",
    "-//microsoft//dtd internet explorer 3.0 tables//",
    "-//netscape comm. corp.//dtd html//",
    "-//netscape comm. corp.//dtd strict html//",
    "-//o'reilly and associates//dtd html 2.0//",
    "-//o'reilly and associates//dtd html extended 1.0//",
    "-//o'reilly and associates//dtd html extended relaxed 1.0//",
    "-//sq//dtd html 2.0 hotmetal + extensions//",
    "-//softquad software//dtd hotmetal pro 6.0::19990601::extensions to html 4.0//",
    "-//softquad//dtd hotmetal pro 4.0::19971010::extensions to html 4.0//",
    "-//spyglass//dtd html 2.0 extended//",
    "-//sun microsystems corp.//dtd hotjava html//",
    "-//sun microsystems corp.//dtd hotjava strict html//",
    "-//w3c//dtd html 3 1995-03-24//",
    "-//w3c//dtd html 3.2 draft//",
    "-//w3c//dtd html 3.2 final//",
    "-//w3c//dtd html 3.2//",
    "-//w3c//dtd html 3.2s draft//",
    "-//w3c//dtd html 4.0 frameset//",
    "-//w3c//dtd html 4.0 transitional//",
    "-//w3c//dtd html experimental 19960712//",
    "-//w3c//dtd html experimental 970421//",
    "-//w3c//dtd w3 html//",
    "-//w3o//dtd w3 html 3.0//",
    "-//webtechs//dtd mozilla html 2.0//",
    "-//webtechs//dtd mozilla html//",
};

Modo modo(const Doctype& d) {
    // A missing public identifier becomes an empty string, which matches none of the names or
    // prefixes below, so "<!DOCTYPE html>" reaches Estandar.
    const QString publico = d.publico.value_or(QString());
    const auto empieza = [&](const char* p) { return empiezaCon(publico, QLatin1StringView(p)); };
    // Needed twice: without a system identifier these two select quirks, and with one they select
    // limited quirks further down.
    const bool html401 = empieza("-//w3c//dtd html 4.01 frameset//") || empieza("-//w3c//dtd html 4.01 transitional//");
    if (d.forzarPeculiar || d.nombre != QLatin1String("html") ||
        igual(publico, QLatin1StringView("-//w3o//dtd w3 html strict 3.0//en//")) ||
        igual(publico, QLatin1StringView("-/w3c/dtd html 4.0 transitional/en")) ||
        igual(publico, QLatin1StringView("html")) ||
        igual(d.sistema.value_or(QString()),
              QLatin1StringView("http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd")) ||
        (html401 && !d.sistema))
        return Modo::Peculiar;
    // Compared by prefix, so the language at the end does not matter: "-//W3C//DTD HTML 3.2//EN"
    // matches its entry. "-//W3C//DTD HTML 4.01//EN" matches none, since "4.01" differs from "4.0
    // " at its last character, and goes on to standards mode.
    for (const char* p : kPublicosPeculiares)
        if (empieza(p)) return Modo::Peculiar;
    if (empieza("-//w3c//dtd xhtml 1.0 frameset//") || empieza("-//w3c//dtd xhtml 1.0 transitional//") || html401)
        return Modo::CasiEstandar;
    return Modo::Estandar;
}

}  // namespace

Modo deFuente(QStringView s) {
    qsizetype i = 0;
    for (;;) {
        while (i < s.size() && (blanco(s.at(i)) || s.at(i) == QChar(0xFEFF))) ++i;
        const QStringView resto = s.mid(i);
        if (resto.startsWith(QLatin1StringView("<!--"))) {
            // "<!-->" and "<!--->" end at once, as the standard's tokenizer reads them.
            const qsizetype fin = s.indexOf(QLatin1StringView("-->"), i + 2);
            // An unclosed comment takes in the rest of the source, so no doctype can follow it.
            if (fin < 0) return Modo::Peculiar;
            // For "<!-->" at 0 the search starts at 2, finds the end there, and i becomes 5. Every
            // branch that loops moves i forward, so the loop ends.
            i = fin + 3;
        } else if (empiezaCon(resto, QLatin1StringView("<!doctype"))) {
            // 9 is the length of "<!doctype". This test must stand before the general "<!" one,
            // which would skip the doctype as a comment.
            return modo(leerDoctype(s, i + 9));
        } else if (resto.startsWith(QLatin1StringView("<?")) || resto.startsWith(QLatin1StringView("<!"))) {
            // A processing instruction or another declaration is a comment to the parser.
            const qsizetype fin = s.indexOf(QLatin1Char('>'), i + 2);
            if (fin < 0) return Modo::Peculiar;
            // So an XML prolog does not hide the doctype: in "<?xml version="1.0"?><!DOCTYPE
            // html>" reading resumes just after the first ">".
            i = fin + 1;
        } else {
            // Text or a tag came first, or the source is empty or used up; a doctype further on no
            // longer counts.
            return Modo::Peculiar;
        }
    }
}

QString declaracion(Modo modo) {
    switch (modo) {
        case Modo::Estandar: return QStringLiteral("<!DOCTYPE html>\n");
        case Modo::CasiEstandar:
            // The XHTML identifier selects limited quirks even with no system identifier. The HTML
            // 4.01 Transitional one, written this short, would be read back as quirks.
            return QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\">\n");
        case Modo::Peculiar: break;
    }
    return {};
}

QString declaracionDe(QStringView pagina) {
    // Compares exact text, case and line break included, so a doctype spelled another way gives
    // "". Neither form is a prefix of the other, so the order of the two does not matter.
    for (const Modo m : {Modo::Estandar, Modo::CasiEstandar}) {
        const QString d = declaracion(m);
        if (pagina.startsWith(d)) return d;
    }
    return {};
}

}  // namespace ModoDocumento
