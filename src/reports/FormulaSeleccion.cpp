/*
 * Translates a selection formula into the text of an SQL condition plus the list of values for its
 * placeholders, and reads sort fields. tokens() cuts the formula into pieces, and Traductor walks
 * them once by recursive descent, one method per precedence level: o, y, no, primario, operando.
 * Literals go to valores_ and leave a "?" in the text, while field names pass through the caller's
 * columna function. Errors are thrown with the position in the formula, so there is no partial
 * result.
 */
#include "reports/FormulaSeleccion.h"

#include "errors/ErrorInfo.h"
#include "reports/FallaReporte.h"

namespace {

// A Campo keeps its braces in texto, and a Texto holds the value without its quotes and with
// doubled apostrophes reduced to one. posicion counts from 0; falla() adds 1 for the reader.
struct Token {
    enum Tipo { Fin, Campo, Texto, Numero, Operador, Abre, Cierra, Y, O, No };
    Tipo tipo = Fin;
    QString texto;
    qsizetype posicion = 0;
};

[[noreturn]] void falla(const QString& que, qsizetype posicion) {
    fallaReporte(QStringLiteral("La fórmula de selección no es válida: %1 (posición %2)").arg(que).arg(posicion + 1));
}

QList<Token> tokens(const QString& f) {
    QList<Token> out;
    qsizetype i = 0;
    const qsizetype n = f.size();
    while (i < n) {
        const QChar c = f[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.posicion = i;
        if (c == QLatin1Char('{')) {
            // Runs to the first closing brace, so blanks and symbols inside a name are kept for
            // CampoReporte::leer to judge.
            const qsizetype fin = f.indexOf(QLatin1Char('}'), i);
            if (fin < 0) falla(QStringLiteral("falta la llave de cierre"), i);
            t.tipo = Token::Campo;
            t.texto = f.mid(i, fin - i + 1);
            i = fin + 1;
        } else if (c == QLatin1Char('\'')) {
            QString valor;
            ++i;
            bool cerrado = false;
            while (i < n) {
                if (f[i] == QLatin1Char('\'')) {
                    // Two apostrophes in a row stand for one inside the text: 'D''A' gives D'A.
                    if (i + 1 < n && f[i + 1] == QLatin1Char('\'')) {
                        valor += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    cerrado = true;
                    ++i;
                    break;
                }
                valor += f[i++];
            }
            if (!cerrado) falla(QStringLiteral("falta el apóstrofo de cierre"), t.posicion);
            t.tipo = Token::Texto;
            t.texto = valor;
        } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i + 1 < n && f[i + 1].isDigit())) {
            qsizetype j = i + 1;
            bool punto = c == QLatin1Char('.');
            while (j < n && (f[j].isDigit() || (f[j] == QLatin1Char('.') && !punto))) {
                if (f[j] == QLatin1Char('.')) punto = true;
                ++j;
            }
            t.tipo = Token::Numero;
            t.texto = f.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('(')) {
            t.tipo = Token::Abre;
            ++i;
        } else if (c == QLatin1Char(')')) {
            t.tipo = Token::Cierra;
            ++i;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            t.tipo = Token::Operador;
            t.texto = c;
            ++i;
            // Joins "<=", ">=" and "<>". An "=" stands alone, so "=<" becomes two operators and
            // fails later, where an operand is expected.
            if (i < n && c != QLatin1Char('=') && (f[i] == QLatin1Char('=') || (c == QLatin1Char('<') && f[i] == QLatin1Char('>')))) {
                t.texto += f[i++];
            }
        } else if (c.isLetter()) {
            qsizetype j = i;
            while (j < n && (f[j].isLetterOrNumber() || f[j] == QLatin1Char('_'))) ++j;
            // Keywords match in any case; any other word is an error, which keeps functions and
            // bare names out of the condition.
            const QString palabra = f.mid(i, j - i).toUpper();
            if (palabra == QLatin1String("AND")) t.tipo = Token::Y;
            else if (palabra == QLatin1String("OR")) t.tipo = Token::O;
            else if (palabra == QLatin1String("NOT")) t.tipo = Token::No;
            else falla(QStringLiteral("palabra no admitida \"%1\"").arg(f.mid(i, j - i)), i);
            i = j;
        } else {
            falla(QStringLiteral("carácter no admitido \"%1\"").arg(c), i);
        }
        out.append(t);
    }
    // The closing Fin token lets actual() look ahead without a bounds check, and its position past
    // the last character is where errors about missing text point.
    Token fin;
    fin.posicion = n;
    out.append(fin);
    return out;
}

// Reads the tokens left to right and must not step past Fin: the one place that can take it is
// operando(), which throws at once. columna_ is a reference, so the function has to outlive this
// object.
class Traductor {
public:
    Traductor(QList<Token> t, const std::function<QString(const CampoReporte&)>& columna) : t_(std::move(t)), columna_(columna) {}

    SeleccionTraducida traducir() {
        SeleccionTraducida s;
        // A blank formula is valid and gives an empty condition with no values.
        if (t_.front().tipo == Token::Fin) return s;
        s.where = o();
        // A complete condition may be followed by leftovers, such as the last parenthesis in
        // "{T.F} = 1)"; they are an error, not ignored.
        if (actual().tipo != Token::Fin) falla(QStringLiteral("sobra texto"), actual().posicion);
        s.valores = valores_;
        return s;
    }

private:
    const Token& actual() const { return t_[pos_]; }
    Token tomar() { return t_[pos_++]; }

    // OR binds loosest, then AND, then NOT, the same order as in SQL, so the text needs no
    // parentheses beyond those in the formula.
    QString o() {
        QString s = y();
        while (actual().tipo == Token::O) {
            tomar();
            s += QStringLiteral(" OR ") + y();
        }
        return s;
    }
    QString y() {
        QString s = no();
        while (actual().tipo == Token::Y) {
            tomar();
            s += QStringLiteral(" AND ") + no();
        }
        return s;
    }
    QString no() {
        if (actual().tipo == Token::No) {
            tomar();
            return QStringLiteral("NOT ") + no();
        }
        return primario();
    }
    QString primario() {
        // Counts nesting, not comparisons, since it goes down again on the way out. The innermost
        // comparison takes one level too, so 199 nested pairs of parentheses pass and 200 fail.
        // The limit keeps deep nesting from exhausting the stack.
        if (++profundidad_ > 200) falla(QStringLiteral("demasiados paréntesis"), actual().posicion);
        QString s;
        if (actual().tipo == Token::Abre) {
            tomar();
            s = QStringLiteral("(") + o();
            if (actual().tipo != Token::Cierra) falla(QStringLiteral("falta el paréntesis de cierre"), actual().posicion);
            tomar();
            s += QStringLiteral(")");
        } else {
            const qsizetype inicio = actual().posicion;
            bool hayCampo = false;
            const QString izq = operando(hayCampo);
            if (actual().tipo != Token::Operador) falla(QStringLiteral("se esperaba un operador de comparación"), actual().posicion);
            const QString op = tomar().texto;
            const QString der = operando(hayCampo);
            // hayCampo is shared by both operands, so a field on either side is enough: "5 <
            // {T.F}" passes and "1 = 1" is rejected.
            if (!hayCampo) falla(QStringLiteral("la comparación no nombra ningún campo"), inicio);
            s = izq + QLatin1Char(' ') + op + QLatin1Char(' ') + der;
        }
        --profundidad_;
        return s;
    }
    QString operando(bool& hayCampo) {
        const Token t = tomar();
        switch (t.tipo) {
        case Token::Campo: {
            const auto c = CampoReporte::leer(t.texto);
            if (!c) falla(QStringLiteral("campo mal escrito %1").arg(t.texto), t.posicion);
            hayCampo = true;
            return columna_(*c);
        }
        case Token::Texto:
            // Values are appended in the same order as their marks are written, so the nth "?"
            // matches the nth value. {T.F} = 'x' AND {T.G} > 5 yields two marks and the list "x",
            // 5.
            valores_.append(t.texto);
            return QStringLiteral("?");
        case Token::Numero: {
            bool ok = false;
            if (t.texto.contains(QLatin1Char('.'))) {
                const double d = t.texto.toDouble(&ok);
                if (!ok) falla(QStringLiteral("número no válido"), t.posicion);
                valores_.append(d);
            } else {
                // A number without a point is bound as a 64-bit integer; one too large for that is
                // an error rather than being rounded.
                const qlonglong v = t.texto.toLongLong(&ok);
                if (!ok) falla(QStringLiteral("número no válido"), t.posicion);
                valores_.append(v);
            }
            return QStringLiteral("?");
        }
        default:
            falla(QStringLiteral("se esperaba un campo, un texto o un número"), t.posicion);
        }
    }

    QList<Token> t_;
    qsizetype pos_ = 0;
    int profundidad_ = 0;
    QVariantList valores_;
    const std::function<QString(const CampoReporte&)>& columna_;
};

}  // namespace

SeleccionTraducida TraducirSeleccion(const QString& formula, const std::function<QString(const CampoReporte&)>& columna) {
    return Traductor(tokens(formula), columna).traducir();
}

// Blank text means no sort field and gives nullopt, while a malformed field throws. The sign is
// optional and may be followed by blanks: "- {T.F}" sorts descending, and "+" or no sign leaves
// descendente unset by a minus.
std::optional<OrdenCampo> LeerOrden(const QString& texto) {
    QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    OrdenCampo o;
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) {
        o.descendente = t.startsWith(QLatin1Char('-'));
        t = t.mid(1).trimmed();
    }
    const auto c = CampoReporte::leer(t);
    if (!c) {
        fallaReporte(QStringLiteral("El campo de orden no es válido: %1").arg(texto));
    }
    o.campo = *c;
    return o;
}
