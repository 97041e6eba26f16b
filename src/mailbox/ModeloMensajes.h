#pragma once
#include <QAbstractTableModel>
#include <QByteArray>
#include <QIcon>
#include <functional>
#include <vector>

// One row of the mailbox's list: a message row, or a conversation row shown under the message
// it belongs with. The texts are kept as the engine's UTF-8 bytes and become strings only
// when a row is drawn, so a list of a hundred thousand messages costs little more than the
// query. The row carries both keys of its message: `id` (the row's number in the table) and
// `uidl` (the message key), so every command can use the one it needs whatever the row's kind.
struct FilaMensaje {
    int numero = 0;  // the message's number in the load (a conversation row repeats it)
    bool conversacion = false;
    bool marcado = false;  // red flag
    bool noLeido = false;  // bold
    bool tildada = false;  // the row's tick box
    quint32 color = 0;     // Windows colour number to paint with; 0: none
    qint64 id = 0;
    QByteArray uidl;     // trimmed
    QByteArray de;       // sub-item 1 (without the conversation prefix)
    QByteArray deTexto;  // sub-item 2: the sender (received) or the recipients (sent); the contact and account
    QByteArray asunto;
    QString fecha;  // as the data layer reads it ("dd/MM/yyyy HH:mm:ss"), or as stored
    QByteArray ot;
    QByteArray estado;
    QByteArray contestadoPor;
    int busqueda = 0;         // sub-item 9: the search marker (0: empty)
    bool finalizada = false;  // finished from the list: its sub-items are shown white
};

// The list `LstTareas` as a model: its eleven columns, the texts each kind of row shows, bold
// for unread messages and the colour of the linked work order's state. The rows come from the
// message-list load in pages; while a load has more to give, the view asks for the next page
// as it scrolls (canFetchMore/fetchMore).
class ModeloMensajes : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Columna {
        ColID,
        ColMailDe,
        ColDe,
        ColAsunto,
        ColUIDL,
        ColFecha,
        ColOrden,
        ColEstado,
        ColContestado,
        ColBusqueda,
        ColBorrar,
        Columnas
    };
    // Item data of every cell: the message's ID and key, and whether it is marked / unread.
    enum Rol { RolId = Qt::UserRole + 1, RolUidl, RolMarcado, RolNoLeido, RolConversacion };

    static const char* const kEncabezados[Columnas];
    static const int kAnchos[Columnas];  // twips; 0: a column that holds data but is not seen

    explicit ModeloMensajes(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    void vaciar();
    // Row `fila` (from 0) bold in the Windows colour `bgr`, every sub-item but the number.
    void pintar(int fila, quint32 bgr);
    void agregar(std::vector<FilaMensaje>&& filas);
    // Room for `filas` rows in all, when the load knows how many are coming: the rows are then
    // never moved while the list grows.
    void reservar(int filas);
    // Row `fila` (from 0) read: its sub-items lose their bold (a state colour keeps its own).
    void leida(int fila);
    // Finished from the list: every sub-item but the number turns white.
    void finalizada(int fila);
    // The search markers, one per row (0: empty); the view is told once.
    void setBusqueda(const std::vector<int>& marcas);
    // The rows by the shown text of column `columna`, ignoring case; rows of equal text keep
    // their order. Rows still to be fetched are not part of it.
    void sort(int columna, Qt::SortOrder orden = Qt::AscendingOrder) override;
    // The shown text of sub-item `columna` of row `fila` (0-based), as a user reads it.
    QString texto(int fila, int columna) const;
    // Row `fila` (from 0) now linked to work order `ot`, whose state is `estado`.
    void asignarOrden(int fila, const QString& ot, const QString& estado);
    const FilaMensaje& fila(int i) const { return filas_[static_cast<size_t>(i)]; }
    int filas() const { return static_cast<int>(filas_.size()); }

    // The source of further pages while a load runs: `hayMas` says whether it has rows left,
    // `traerMas` appends the next page. Cleared when the load ends.
    void setPaginas(std::function<bool()> hayMas, std::function<void()> traerMas);

    // A Windows colour number (0x00BBGGRR) as a colour.
    static QColor colorWindows(quint32 bgr);
    // The flags of the mark: image 4 (grey, not marked) and image 5 (red, marked).
    static QIcon bandera(bool marcada);
    // "yyyy-MM-dd HH:mm:ss" as the system's short date and time ("dd/MM/yyyy HH:mm:ss"; the
    // date alone at midnight, as a date value reads as text); any other text as it is.
    static QString fechaComoTexto(const QString& iso);

private:
    std::vector<FilaMensaje> filas_;
    std::function<bool()> hayMas_;
    std::function<void()> traerMas_;
    bool trayendo_ = false;
};
