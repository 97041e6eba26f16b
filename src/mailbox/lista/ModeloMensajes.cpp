/*
 * Keeps the mailbox list in memory and serves it to a Qt view. The texts of a row are packed into
 * the blocks of TextosFilas, and the row itself holds only a pointer and end offsets. Each new row
 * therefore has to pass through guardar() before agregar() takes it, since agregar() moves rows
 * and not their texts. While page functions are set, the view pulls further rows through
 * canFetchMore() and fetchMore(). Methods that change rows announce it to the view, and vaciar()
 * drops rows and texts together.
 */
#include "mailbox/lista/ModeloMensajes.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <numeric>

#include "mailbox/AsuntoMostrado.h"

const char* const ModeloMensajes::kEncabezados[Columnas] = {
    "ID",     "Mail De",        "De",       "Asunto", "UIDL", "Fecha", "Orden de Trabajo",
    "Estado", "Contestado Por", "Busqueda", "Borrar"};
const int ModeloMensajes::kAnchos[Columnas] = {550, 0, 3500, 4000, 0, 2000, 0, 0, 1900, 0, 0};

namespace {
const QString kPrefijo = QStringLiteral("---^---");
QString utf8(QByteArrayView b) { return QString::fromUtf8(b); }
}  // namespace

// Copies the texts of one row end to end and writes into `fin` where each one ends, counted from
// the returned start: "ab", "" and "cde" give 2, 2 and 5. No closing zero is stored, so the texts
// can only be read by their lengths.
const char* TextosFilas::guardar(const QByteArrayView* textos, int cuantos, quint32* fin) {
    qsizetype total = 0;
    for (int i = 0; i < cuantos; ++i) {
        total += textos[i].size();
        fin[i] = static_cast<quint32>(total);
    }
    // A row with nothing but empty texts takes no room; all its offsets are 0, so any valid
    // pointer will do.
    if (total == 0) return "";
    if (total > quedan_) {
        // The rest of the last block is left unused: a row's texts never straddle two blocks.
        const qsizetype tamano = std::max(kBloque, total);
        // A row larger than kBloque gets a block of its own size. When bloques_ grows it moves
        // only the owning pointers, so the bytes stay where they are and the rows' pointers hold.
        bloques_.emplace_back(new char[static_cast<size_t>(tamano)]);
        libre_ = bloques_.back().get();
        quedan_ = tamano;
    }
    char* inicio = libre_;
    for (int i = 0; i < cuantos; ++i) {
        // An empty view may carry a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!textos[i].isEmpty()) std::memcpy(libre_, textos[i].data(), static_cast<size_t>(textos[i].size()));
        libre_ += textos[i].size();
    }
    quedan_ -= total;
    return inicio;
}

void TextosFilas::vaciar() {
    bloques_.clear();
    bloques_.shrink_to_fit();
    // Without this reset the next guardar() would write into a block already freed.
    libre_ = nullptr;
    quedan_ = 0;
}

ModeloMensajes::ModeloMensajes(QObject* parent) : QAbstractTableModel(parent) {}

int ModeloMensajes::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(filas_.size());
}

int ModeloMensajes::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columnas; }

// The single source of the shown texts: data() displays them and sort() compares them, so a change
// here also changes the sort order. The prefix of conversation rows takes part in it too.
QString ModeloMensajes::texto(int fila, int c) const {
    const FilaMensaje& f = this->fila(fila);
    switch (c) {
        case ColID: return QString::number(f.numero);
        case ColMailDe: return f.conversacion ? kPrefijo + utf8(f.de()) : utf8(f.de());
        case ColDe: return utf8(f.deTexto());
        case ColAsunto: return asuntoMostrado(utf8(f.asunto()));
        // The visible key texts of each kind of row: the row number on a message row,
        // the message key on a conversation row (the item data carries both).
        case ColUIDL: return f.conversacion ? utf8(f.uidl()) : QString::number(f.id);
        case ColFecha: return fechaComoTexto(utf8(f.fecha()));
        case ColOrden: return utf8(f.ot());
        case ColEstado: return utf8(f.estado());
        case ColContestado: return utf8(f.contestadoPor());
        case ColBusqueda: return f.busqueda > 0 ? QString::number(f.busqueda) : QString();
        default: return QString();
    }
}

QVariant ModeloMensajes::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= filas()) return {};
    const FilaMensaje& f = fila(index.row());
    const int c = index.column();
    switch (role) {
        case Qt::DisplayRole: return texto(index.row(), c);
        case Qt::FontRole:
            // The number column is never bold or coloured.
            if (c != ColID && (f.noLeido || f.color != 0)) {
                QFont font;
                font.setBold(true);
                return font;
            }
            return {};
        case Qt::ForegroundRole:
            // Colour 0 means none, so black cannot be used as a state colour.
            if (c != ColID && f.color != 0) return colorWindows(f.color);
            return {};
        case Qt::DecorationRole:
            if (c == ColID) return bandera(f.marcado);
            return {};
        case Qt::CheckStateRole:
            if (c == ColID) return static_cast<int>(f.tildada ? Qt::Checked : Qt::Unchecked);
            return {};
        case RolId: return f.id;
        case RolUidl: return utf8(f.uidl());
        case RolMarcado: return f.marcado;
        case RolNoLeido: return f.noLeido;
        case RolConversacion: return f.conversacion;
        default: return {};
    }
}

bool ModeloMensajes::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != ColID || role != Qt::CheckStateRole) return false;
    filas_[static_cast<size_t>(index.row())].tildada = value.toInt() == Qt::Checked;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

QVariant ModeloMensajes::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= Columnas) return {};
    return QString::fromLatin1(kEncabezados[section]);
}

Qt::ItemFlags ModeloMensajes::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Without this flag the view shows the tick box but does not let the user change it.
    if (index.isValid() && index.column() == ColID) f |= Qt::ItemIsUserCheckable;
    return f;
}

bool ModeloMensajes::canFetchMore(const QModelIndex& parent) const {
    // The function is tested before it is called, because calling an empty std::function throws.
    // While a page is being read the answer is no.
    return !parent.isValid() && !trayendo_ && hayMas_ && hayMas_();
}

void ModeloMensajes::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || trayendo_ || !traerMas_) return;
    // The next page is read here, inside the view's own call; a second request meanwhile waits.
    trayendo_ = true;
    // Appending rows can make the view ask for more before this call returns; trayendo_ is what
    // turns that inner request away.
    traerMas_();
    trayendo_ = false;
}

// A zero colour is ignored, so this can set or replace a colour but not remove it. The signal
// names no role, because a colour changes the font as well as the foreground.
void ModeloMensajes::pintar(int fila, quint32 bgr) {
    if (fila < 0 || fila >= filas() || bgr == 0) return;
    filas_[static_cast<size_t>(fila)].color = bgr;
    Q_EMIT dataChanged(index(fila, 0), index(fila, Columnas - 1));
}

void ModeloMensajes::leida(int fila) {
    if (fila < 0 || fila >= filas()) return;
    filas_[static_cast<size_t>(fila)].noLeido = false;
    Q_EMIT dataChanged(index(fila, 0), index(fila, Columnas - 1), {Qt::FontRole});
}

int ModeloMensajes::quitar(const std::function<bool(const FilaMensaje&)>& quita) {
    // Marked first, then taken out block by block from the end, so that each removal names rows
    // as they stand at that moment.
    std::vector<bool> fuera(filas_.size(), false);
    int cuantas = 0;
    for (size_t i = 0; i < filas_.size(); ++i) {
        // A row already taken along with its message is not offered to `quita` again, and so is
        // counted once.
        if (fuera[i] || !quita(filas_[i])) continue;
        fuera[i] = true;
        ++cuantas;
        if (filas_[i].conversacion) continue;
        // Only conversation rows directly below the message and with its number go with it; the
        // run ends at the first row of another kind or number.
        for (size_t j = i + 1; j < filas_.size() && filas_[j].conversacion && filas_[j].numero == filas_[i].numero;
             ++j) {
            if (!fuera[j]) ++cuantas;
            fuera[j] = true;
        }
    }
    for (size_t fin = filas_.size(); fin > 0;) {
        if (!fuera[fin - 1]) {
            --fin;
            continue;
        }
        // Widens the block upwards to its first marked row. With rows 1, 2 and 4 marked out of 0
        // to 5, row 4 goes first and then 1 to 2, so the lower positions are still right when
        // their turn comes.
        size_t desde = fin - 1;
        while (desde > 0 && fuera[desde - 1]) --desde;
        // Qt takes the last row as included, hence fin - 1, while erase() below stops before its
        // end. This call must come before the rows change.
        beginRemoveRows(QModelIndex(), int(desde), int(fin) - 1);
        filas_.erase(filas_.begin() + std::ptrdiff_t(desde), filas_.begin() + std::ptrdiff_t(fin));
        endRemoveRows();
        fin = desde;
    }
    return cuantas;
}

int ModeloMensajes::buscar(qint64 id, bool conversacion) const {
    for (size_t i = 0; i < filas_.size(); ++i)
        if (filas_[i].id == id && filas_[i].conversacion == conversacion) return int(i);
    return -1;
}

void ModeloMensajes::setBusqueda(const std::vector<int>& marcas) {
    // A shorter list leaves the remaining rows with the marker they had, and surplus markers are
    // ignored.
    const size_t n = std::min(marcas.size(), filas_.size());
    for (size_t i = 0; i < n; ++i) filas_[i].busqueda = marcas[i];
    if (n > 0) Q_EMIT dataChanged(index(0, ColBusqueda), index(int(n) - 1, ColBusqueda), {Qt::DisplayRole});
}

// Sorts positions first and moves the rows afterwards, so that the view's persistent indexes can
// be carried to the new places. These steps must stay between the two layout signals.
void ModeloMensajes::sort(int columna, Qt::SortOrder orden) {
    if (columna < 0 || columna >= Columnas || filas_.size() < 2) return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList antes = persistentIndexList();
    std::vector<QString> claves(filas_.size());
    // The keys are built once per row, as texto() makes a new string on each call. They compare as
    // text: in the number column "10" comes before "9".
    for (size_t i = 0; i < filas_.size(); ++i) claves[i] = texto(int(i), columna);
    std::vector<int> orden_(filas_.size());
    std::iota(orden_.begin(), orden_.end(), 0);
    std::stable_sort(orden_.begin(), orden_.end(), [&](int a, int b) {
        const int r = claves[size_t(a)].compare(claves[size_t(b)], Qt::CaseInsensitive);
        // Descending order turns the test round instead of reversing the result, which keeps equal
        // rows in their earlier order.
        return orden == Qt::AscendingOrder ? r < 0 : r > 0;
    });
    std::vector<FilaMensaje> nuevas;
    nuevas.reserve(filas_.size());
    std::vector<int> donde(filas_.size());
    for (size_t i = 0; i < orden_.size(); ++i) {
        // `donde` is the inverse of orden_: if orden_ is {2, 0, 1}, old row 2 is now at 0, old row
        // 0 at 1 and old row 1 at 2.
        donde[size_t(orden_[i])] = int(i);
        nuevas.push_back(std::move(filas_[size_t(orden_[i])]));
    }
    filas_ = std::move(nuevas);
    QModelIndexList despues;
    // Persistent indexes, such as those behind a selection, follow their row and keep their
    // column.
    for (const QModelIndex& i : antes) despues << index(donde[size_t(i.row())], i.column());
    changePersistentIndexList(antes, despues);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// The rows point into textos_, so both are emptied inside one reset. References to rows and views
// of their texts taken earlier are no longer valid.
void ModeloMensajes::vaciar() {
    beginResetModel();
    filas_.clear();
    filas_.shrink_to_fit();
    textos_.vaciar();
    endResetModel();
}

// Until this runs, the row's own offsets are all 0 and each of its texts reads as empty.
void ModeloMensajes::guardar(FilaLeida& f) { f.fila.textos_ = textos_.guardar(f.textos, FilaMensaje::Textos, f.fila.fin_); }

void ModeloMensajes::agregar(std::vector<FilaMensaje>&& nuevas) {
    // An empty page must stop here, because Qt does not accept an insertion whose last row comes
    // before its first. With 50 rows held and 20 new ones, the range below is 50 to 69.
    if (nuevas.empty()) return;
    const int desde = filas();
    beginInsertRows(QModelIndex(), desde, desde + static_cast<int>(nuevas.size()) - 1);
    filas_.insert(filas_.end(), std::make_move_iterator(nuevas.begin()), std::make_move_iterator(nuevas.end()));
    endInsertRows();
}

void ModeloMensajes::reservar(int filas) {
    if (filas > 0) filas_.reserve(static_cast<size_t>(filas));
}

// Passing empty functions ends the paging: canFetchMore() then answers false and fetchMore() does
// nothing.
void ModeloMensajes::setPaginas(std::function<bool()> hayMas, std::function<void()> traerMas) {
    hayMas_ = std::move(hayMas);
    traerMas_ = std::move(traerMas);
}

QColor ModeloMensajes::colorWindows(quint32 bgr) {
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
    return QColor(static_cast<int>(bgr & 0xff), static_cast<int>((bgr >> 8) & 0xff),
                  static_cast<int>((bgr >> 16) & 0xff));
}

QIcon ModeloMensajes::bandera(bool marcada) {
    const auto dibujar = [](const QColor& color) {
        QPixmap p(16, 16);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setPen(Qt::black);
        g.drawLine(3, 1, 3, 15);
        g.fillRect(4, 2, 9, 6, color);
        return QIcon(p);
    };
    // Each icon is drawn once, on first use, and then shared by all rows. A QPixmap needs the GUI
    // application to exist, so the first call must come after it has been created.
    static const QIcon gris = dibujar(Qt::gray);
    static const QIcon roja = dibujar(Qt::red);
    return marcada ? roja : gris;
}

QString ModeloMensajes::fechaComoTexto(const QString& iso) {
    // "yyyy-MM-dd HH:mm:ss" (or the date alone): rearranged, not parsed.
    if (iso.size() < 10 || iso.at(4) != QLatin1Char('-') || iso.at(7) != QLatin1Char('-')) return iso;
    // "2013-11-05 08:30:00" becomes "05/11/2013 08:30:00", and at midnight just "05/11/2013". The
    // time is taken only from a text of 19 characters or more.
    QString r = iso.mid(8, 2) + QLatin1Char('/') + iso.mid(5, 2) + QLatin1Char('/') + iso.left(4);
    const QString hora = iso.size() >= 19 ? iso.mid(11, 8) : QString();
    if (!hora.isEmpty() && hora != QLatin1String("00:00:00")) r += QLatin1Char(' ') + hora;
    return r;
}

void ModeloMensajes::asignarOrden(int fila, const QString& ot, const QString& estado) {
    if (fila < 0 || fila >= filas()) return;
    FilaMensaje& f = filas_[static_cast<size_t>(fila)];
    // The row's texts are stored anew with the new ones (the old copy stays unused).
    const QByteArray otNueva = ot.toUtf8(), estadoNuevo = estado.toUtf8();
    FilaLeida nueva{f, {}};
    // These views point at the bytes already stored, which stay in place even if guardar() opens a
    // new block. The two new byte arrays must live until guardar() has copied them.
    for (int t = 0; t < FilaMensaje::Textos; ++t) nueva.textos[t] = f.texto(FilaMensaje::Texto(t));
    nueva.textos[FilaMensaje::Ot] = otNueva;
    nueva.textos[FilaMensaje::Estado] = estadoNuevo;
    guardar(nueva);
    // `nueva` began as a copy of the row, so its number, marks and colour come back unchanged with
    // the new text pointers.
    f = nueva.fila;
    Q_EMIT dataChanged(index(fila, ColOrden), index(fila, ColEstado));
}
