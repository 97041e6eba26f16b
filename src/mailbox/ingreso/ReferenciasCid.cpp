#include "mailbox/ingreso/ReferenciasCid.h"

#include <QHash>
#include <QRandomGenerator>
#include <QUrl>

#include <vector>

namespace ReferenciasCid {

namespace {

// Where the value of an attribute or of url() can start, and where it ends.
bool abreValorCid(QChar c) { return c == u'"' || c == u'\'' || c == u'=' || c == u'('; }
bool cierraValor(QChar c) {
    return c == u'"' || c == u'\'' || c == u')' || c == u'>' || c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' ||
           c == u'\f' || c == u'\v';
}

// A hash of text read backwards from the end of a value, case-folded: the hash of a value
// that starts earlier follows from the one that starts later, so every "cid:" of one value
// is looked up after one walk over it. Modulo a prime, with a base drawn at each call: the
// sender of the message writes both the identifiers and the body, and must not be able to
// make values collide on purpose.
constexpr quint64 kPrimo = (quint64{1} << 61) - 1;

quint64 reducir(quint64 x) {
    x = (x & kPrimo) + (x >> 61);
    return x >= kPrimo ? x - kPrimo : x;
}

class Hash {
public:
    Hash() : base_(QRandomGenerator::global()->bounded(quint64{1} << 20, kPrimo)) {}
    quint64 masLetra(quint64 hash, QChar c) const {
        const unsigned __int128 p = static_cast<unsigned __int128>(hash) * base_;
        const quint64 plegado = reducir(static_cast<quint64>(p & kPrimo) + static_cast<quint64>(p >> 61));
        return reducir(plegado + c.toCaseFolded().unicode() + 1);
    }
    quint64 de(const QString& texto) const {
        quint64 h = 0;
        for (qsizetype i = texto.size(); i-- > 0;) h = masLetra(h, texto.at(i));
        return h;
    }

private:
    quint64 base_;
};

struct Parte {
    QString id;      // trimmed
    QString nombre;  // percent-encoded
};

}  // namespace

QString nombrarPartes(const QString& html, const QList<QPair<QString, QString>>& partes) {
    if (!html.contains(QLatin1String("cid:"), Qt::CaseInsensitive)) return html;
    // An identifier holding a character that ends a value can never be a whole value: it is
    // left out. The first of the same identifier (whatever its case) is the one named.
    const Hash hash;
    std::vector<Parte> conocidas;
    QMultiHash<quint64, qsizetype> porHash;
    for (const auto& [id, nombre] : partes) {
        const QString limpio = id.trimmed();
        if (limpio.isEmpty() || nombre.isEmpty() || std::any_of(limpio.cbegin(), limpio.cend(), cierraValor)) continue;
        const quint64 h = hash.de(limpio);
        bool repetida = false;
        for (auto it = porHash.constFind(h); it != porHash.cend() && it.key() == h && !repetida; ++it)
            repetida = conocidas.at(*it).id.compare(limpio, Qt::CaseInsensitive) == 0;
        if (repetida) continue;
        porHash.insert(h, static_cast<qsizetype>(conocidas.size()));
        conocidas.push_back({limpio, QString::fromLatin1(QUrl::toPercentEncoding(nombre))});
    }
    if (conocidas.empty()) return html;

    // One pass: each value that starts with "cid:" runs to the first character that ends a
    // value, so it names at most one identifier, the whole value, however long or short
    // others are ("a1" is never the start of "a12"). The same words in the text stay.
    QString r;
    qsizetype copiado = 0;
    qsizetype desde = 0;
    std::vector<qsizetype> inicios;  // the "cid:" starts of one value, after the prefix
    while (true) {
        const qsizetype cid = html.indexOf(QLatin1String("cid:"), desde, Qt::CaseInsensitive);
        if (cid < 0) break;
        if (cid == 0 || !abreValorCid(html.at(cid - 1))) {
            desde = cid + 4;
            continue;
        }
        // The value's end, and every further "cid:" that starts a value before it (as in
        // "=cid:x=cid:y"): all of them end where this one does.
        qsizetype fin = cid + 4;
        inicios.assign(1, fin);
        while (fin < html.size() && !cierraValor(html.at(fin))) {
            if (fin >= 5 && abreValorCid(html.at(fin - 5)) && html.at(fin - 4).toLower() == u'c' &&
                html.at(fin - 3).toLower() == u'i' && html.at(fin - 2).toLower() == u'd' && html.at(fin - 1) == u':' &&
                fin - 5 >= inicios.back())
                inicios.push_back(fin);
            ++fin;
        }
        // Hashes of every start's value, walking back once from the end.
        std::vector<quint64> hashes(inicios.size());
        quint64 h = 0;
        qsizetype siguiente = static_cast<qsizetype>(inicios.size()) - 1;
        for (qsizetype i = fin; i-- > inicios.front() && siguiente >= 0;) {
            h = hash.masLetra(h, html.at(i));
            if (i == inicios.at(siguiente)) hashes[siguiente--] = h;
        }
        // The first start whose whole value is a known identifier is named.
        for (size_t k = 0; k < inicios.size(); ++k) {
            const QStringView valor = QStringView(html).mid(inicios[k], fin - inicios[k]);
            const Parte* parte = nullptr;
            for (auto it = porHash.constFind(hashes[k]); it != porHash.cend() && it.key() == hashes[k] && !parte; ++it)
                if (conocidas.at(*it).id.size() == valor.size() &&
                    valor.compare(conocidas.at(*it).id, Qt::CaseInsensitive) == 0)
                    parte = &conocidas.at(*it);
            if (!parte) continue;
            if (r.isEmpty()) r.reserve(html.size());
            r += QStringView(html).mid(copiado, inicios[k] - 4 - copiado);
            r += parte->nombre;
            copiado = fin;
            break;
        }
        desde = fin;
    }
    if (copiado == 0) return html;
    r += QStringView(html).mid(copiado);
    return r;
}

}  // namespace ReferenciasCid
