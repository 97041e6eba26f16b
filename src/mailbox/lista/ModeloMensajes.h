#pragma once
#include <QAbstractTableModel>
#include <QByteArray>
#include <QIcon>
#include <QByteArrayView>
#include <functional>
#include <memory>
#include <vector>

// One row of the mailbox's list: a message row, or a conversation row shown under the message
// it belongs with. Its texts are the engine's UTF-8 bytes, kept one after another in the
// model's store (a million messages then cost little more than the query's own rows, where a
// byte array per text would cost its header and its allocation each), and become strings only
// when a row is drawn. The row carries both keys of its message: `id` (the row's number in the
// table) and `uidl` (the message key), so every command can use the one it needs whatever the
// row's kind. The texts stay valid until the model is emptied.
struct FilaMensaje {
    enum Texto { Uidl, De, DeTexto, Asunto, Fecha, Ot, Estado, ContestadoPor, Textos };

    qint64 id = 0;
    int numero = 0;  // the message's number in the load (a conversation row repeats it)
    quint32 color = 0;     // Windows colour number to paint with; 0: none
    int busqueda = 0;         // sub-item 9: the search marker (0: empty)
    bool conversacion = false;
    bool marcado = false;  // red flag
    bool noLeido = false;  // bold
    bool tildada = false;  // the row's tick box

    QByteArrayView texto(Texto t) const {
        const quint32 desde = t == Uidl ? 0 : fin_[t - 1];
        return QByteArrayView(textos_ + desde, fin_[t] - desde);
    }
    QByteArrayView uidl() const { return texto(Uidl); }        // trimmed
    QByteArrayView de() const { return texto(De); }            // sub-item 1 (without the conversation prefix)
    QByteArrayView deTexto() const { return texto(DeTexto); }  // sub-item 2: the sender (received) or the recipients (sent); the contact and account
    QByteArrayView asunto() const { return texto(Asunto); }
    QByteArrayView fecha() const { return texto(Fecha); }  // as the data layer reads it ("dd/MM/yyyy HH:mm:ss"), or as stored
    QByteArrayView ot() const { return texto(Ot); }
    QByteArrayView estado() const { return texto(Estado); }
    QByteArrayView contestadoPor() const { return texto(ContestadoPor); }

private:
    friend class ModeloMensajes;
    const char* textos_ = "";
    quint32 fin_[Textos] = {};  // where each text ends
};

// A row being read, with its texts as they come: views that must stay valid until the model
// stores them (ModeloMensajes::guardar).
struct FilaLeida {
    FilaMensaje fila;
    QByteArrayView textos[FilaMensaje::Textos];
};

// Where the rows' texts live: blocks that are never moved or freed while the list stands, so a
// row can point into them, and a long list grows without copying what it holds.
class TextosFilas {
public:
    const char* guardar(const QByteArrayView* textos, int cuantos, quint32* fin);
    void vaciar();

private:
    static constexpr qsizetype kBloque = 1 << 20;
    std::vector<std::unique_ptr<char[]>> bloques_;
    char* libre_ = nullptr;
    qsizetype quedan_ = 0;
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
    // Copies the texts of a row being read into the model's store: from then on they need not
    // outlive the row they came from.
    void guardar(FilaLeida& fila);
    void agregar(std::vector<FilaMensaje>&& filas);
    // Room for `filas` rows in all, when the load knows how many are coming: the rows are then
    // never moved while the list grows.
    void reservar(int filas);
    // Row `fila` (from 0) read: its sub-items lose their bold (a state colour keeps its own).
    void leida(int fila);
    // Takes out every row `quita` names, a message row with the conversation rows listed under
    // it; the rows left keep their order. The number of rows taken out.
    int quitar(const std::function<bool(const FilaMensaje&)>& quita);
    // The row that shows this row's message (the same number in the table and kind), or -1.
    int buscar(qint64 id, bool conversacion) const;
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
    TextosFilas textos_;
    std::function<bool()> hayMas_;
    std::function<void()> traerMas_;
    bool trayendo_ = false;
};
