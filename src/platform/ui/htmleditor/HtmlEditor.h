#pragma once
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "htmleditor/EditorModel.h"

class EngineHost;
class QKeyEvent;
class QLabel;
class QMimeData;
class QTextDocument;
class QTimer;
class VistaWeb;

// The HTML editor of the composer windows: the browser engine with the page in design mode. A
// page is loaded from a local file or a resource of the program, edited in place and read back
// as markup.
//
// The page reads only itself, the files of its own folder and the pictures the user inserts
// here; no script of the page runs, nothing remote is fetched, and a clicked link does nothing.
// The engine is made when the editor is first shown (or first read), so a window that never
// shows its editor never loads it. Where the engine cannot run (EngineHost), the editor is a
// plain text box holding the page's text, under one line that says why: what is written there is
// sent as plain text (`sinMotor`, `textoPlano`), or shown read-only (`setTextoSoloLectura`). Pictures that the user
// inserts in this session are remembered, so that a sender can tell them from pictures a loaded page merely points at.
//
// The engine never holds the only copy of what is written: the editor reads the page into its
// own model (EditorModel) as it is written, a page the engine drops (its renderer ended, or it
// passed the memory budget) is made again from the model under a line that says so, and a send
// reads the model when the engine holds no page. No key is lost to it: the keys the lost page
// took and no read showed, and those typed while it is made again (the editor holds the
// keyboard meanwhile), wait in order and are given to the page made again once the caret is back
// where it was, with the keyboard. A long paste into the page is held as every box holds one
// (RichTextBox::fitsEditing): read-only, as a block of its own above the paragraph typed in, so
// a key typed under it costs the engine the paragraph it falls in; the page says it is held, the
// caret never rests inside it (nor in any block the user cannot write inside), and Ctrl+Z right
// after it, BackSpace at the start of the paragraph under it or Ctrl+A then Delete take it away.
// Every way of putting something from outside into the page (Ctrl+V, the middle click's primary
// selection, a drop) is the editor's: the page refuses the engine's own, and the editor prepares
// the paste off the window's thread, saying so meanwhile. HTML pasted is shown as the page maker
// makes a page (paraMostrarPegado) and sent as it was pasted while nothing is written inside it;
// markup too large to clean (kMarcadoLimpiable) is held as its text and sent as pasted. The keys
// after a paste, and a send, wait for it. Nothing the editor puts in the page (its head, its
// style sheet, its data-buzon-… marks and the contenteditable that comes with them) is sent. Its
// scripts are files of their own (EditorScripts); the page says when something changed, and only
// then is it read, so an editor left alone costs nothing.
class HtmlEditor : public QWidget {
    Q_OBJECT
public:
    explicit HtmlEditor(QWidget* parent = nullptr);
    ~HtmlEditor() override;

    // How long a read of the document waits for the engine.
    static constexpr int kPlazoMs = 10000;

    // Loads the page at `pagina` ("file:" or "qrc:"); the page may read the files of its own
    // folder. Finalizado is emitted once the engine has it. A page that cannot be read leaves
    // the editor empty and returns false (Finalizado is emitted all the same).
    bool cargarPagina(const QUrl& pagina);
    // Replaces the document's markup in place: the page's address, and so its folder, stay.
    void reemplazarHtml(const QString& html);
    // The address of the page loaded.
    QUrl pagina() const { return pagina_; }

    // The document as it stands, edits included: its markup and the address of every picture,
    // as the markup writes it, in document order.
    struct Documento {
        QString html;
        QStringList imagenes;
        // For leerParaEnviar: how many of `imagenes` come before the mark (-1: no element was
        // marked, and the document holds no mark).
        qsizetype imagenesAntes = -1;
    };
    // Hands the document over once the page is loaded and the engine answers, after every change
    // asked before; nothing is waited for on the window's thread. Nothing (and error() says
    // why) when the engine cannot be had or does not answer within `kPlazoMs` of the read.
    void leerDocumento(std::function<void(const std::optional<Documento>&)> alTerminar);
    // The document as the user made it, for a send that puts pieces of its own back: as
    // leerDocumento, without the head that ponerEncabezado put, and with the first element
    // carrying the attribute `atributo` (with its pictures) replaced by the text `marca`. Read
    // from the model when the engine holds no page (dropped, or dropped while read). Asked while
    // keys wait for a page being made again, it waits until that page has taken them; if the page
    // is not made again within kEsperaEnvioMs, it reads the model with the printable keys waiting
    // added at the end of what was typed.
    void leerParaEnviar(const QString& atributo, const QString& marca,
                        std::function<void(const std::optional<Documento>&)> alTerminar);
    // The whole document's markup, handed over when the engine answers.
    void leerHtml(std::function<void(const QString&)> alTerminar);
    // Any text document as HTML: the markup a mail carries of what a rich-text box shows. Written
    // in one pass, paragraph by paragraph, a format only where a run differs from the
    // document's own, so the markup grows with the text (never Qt's own markup, which spells
    // out every paragraph's margins and is dozens of times the text).
    static QString htmlDe(const QTextDocument& documento);
    // A picture's address resolved against the page.
    QUrl direccion(const QString& imagen) const;
    // Why the last read gave nothing (Spanish).
    const QString& error() const { return error_; }

    // Puts `html` at the head of the body, as a block of its own (it never runs into the
    // page's first line), in place of what the last call put there (nothing before the first);
    // the rest of the document stays as it is, so a call costs what `html` costs, never the
    // page. A page loaded afterwards starts without it.
    void ponerEncabezado(const QString& html);
    // The same head in two parts: `fijo` first (a long text held in the box the head comes
    // from), then `html`, each a block of its own. While `fijo` is as it was at the last call,
    // only `html` is given to the engine.
    void ponerEncabezado(const QString& fijo, const QString& html);

    // Pastes markup at the caret.
    void pegarHtml(const QString& html);
    // Inserts the picture of a local file at the caret and remembers it as inserted here.
    void insertarImagen(const QString& archivo);
    // The canonical paths of the pictures inserted since the editor was made.
    const QSet<QString>& imagenesInsertadas() const { return insertadas_; }

    // The document commands of the editing toolbar, as the engine knows them: "Bold",
    // "Italic", "Underline", "JustifyLeft", "JustifyCenter", "JustifyRight", "JustifyFull",
    // "Indent", "Outdent", "InsertOrderedList", "InsertUnorderedList", "InsertHorizontalRule";
    // "ForeColor" and "BackColor" with a Windows colour number (red in the lowest byte),
    // "FontName" with a family, "FontSize" with an HTML size 1 to 7, "CreateLink" with an
    // address. False, and nothing changed, for a command or value the editor cannot use.
    bool execCommand(const QString& comando, const QVariant& valor = QVariant());

    // Editable ("design mode" on) or read-only.
    void setDesignMode(bool activo);
    bool designMode() const { return edicion_; }

    // The engine's view, once made (nullptr before).
    VistaWeb* vista() const;
    // Whether the engine cannot run here: the editor is a plain text box.
    bool sinMotor() const;
    // Whether the engine runs here, found out now if no page has been shown yet (a send may come
    // first): false where the plain box stands in its place.
    bool motorDisponible();
    // The plain box's text, where the engine cannot run.
    QString textoPlano() const;
    // Where the engine cannot run, the plain box only shows the page (a quote that is sent from
    // its stored page, whatever the box would hold).
    void setTextoSoloLectura(bool soloLectura);
    // Whether the page asked for last is on screen: false once its renderer ended or passed
    // the memory budget (the editor shows a notice until it has made the page again).
    bool paginaEnPantalla() const;
    // Whether the page asked for has finished loading.
    bool cargada() const { return cargada_; }
    // Whether the editor holds what was written in the page asked for last (its model was read),
    // so that a send has it with or without the engine's page.
    bool guardaLoEscrito() const { return !modelo_.isEmpty(); }
    // What was written, as a page file's text another editor can load afresh (its declaration, a
    // UTF-8 charset, the page without the editor's head; each paste becomes text written there):
    // "" when nothing was read of the page. Its pictures' addresses are the page's own, so the
    // file goes beside the page loaded (pagina()).
    QString paginaEscrita() const;

    // What a paste of HTML into the page becomes before the engine gets it: the page as the
    // program's page maker makes one, so a paste can cost the engine no more than a message
    // shown. Set once at start-up by the mailbox, which owns the page maker; called on a thread of
    // the editor's own, never the window's, so it must touch nothing of the window. Unset, a paste
    // of HTML is given as its text. What is sent keeps what was pasted.
    static std::function<QString(const QString&)>& paraMostrarPegado();
    // The most markup a paste may hold to be cleaned and edited: as much as the message pane
    // reads of a message (about 2 s of the page maker's work, off the window's thread). Past it the
    // paste is held, shown as its text and sent as it was pasted.
    static constexpr qsizetype kMarcadoLimpiable = 2 * 1024 * 1024;
    // The line shown while a paste is prepared.
    static const QString kPreparandoPegado;

    // The line shown over a page made again from what was written.
    static const QString kPaginaRehecha;
    // How many times in a row a dropped page is made again with nothing written in between.
    static constexpr int kRehechasSeguidas = 2;
    // The least time between two reads of the page while it is written: it is read only when
    // it says something changed (the caret moved, a key wrote).
    static constexpr int kLecturaMs = 300;
    // How long a send waits for a page made again to take the keys typed meanwhile.
    static constexpr int kEsperaEnvioMs = 3000;

Q_SIGNALS:
    // A page finished loading.
    void Finalizado(const QUrl& pagina);
    // The user wrote in the page (a read found it written, or a paste was given to it).
    void escrito();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    bool event(QEvent* evento) override;

private:
    bool crearVista();
    // Reads the page into the model: only when something was written since the last read,
    // unless `siempre`; the caret where the last read found it when `enCursorAnterior`.
    void leerModelo(bool siempre, bool enCursorAnterior = false);
    // The page the engine dropped, made again from the model.
    void rehacerPagina();
    // The page said something changed: it is read, at most once a kLecturaMs.
    void avisoCambio();
    // Pastes what `datos` holds (the clipboard, the primary selection, a drop) at the caret, or
    // at `punto` of the view: prepared off the window's thread (cleaned, or held as its text when
    // too long to edit or too large to clean) and given to the page once ready, before the keys
    // typed meanwhile.
    void pegar(const QMimeData* datos, std::optional<QPoint> punto);
    // A paste is being prepared, or waits for the page to take it.
    bool pegando() const { return preparando_ > 0 || !pendientes_.empty(); }

    // A key as it came, to give to the page later.
    struct Tecla {
        int key;
        Qt::KeyboardModifiers modificadores;
        quint32 codigo, virtual_, modificadoresNativos;
        QString texto;
        bool repetida;
    };
    static Tecla tecla(const QKeyEvent& k);
    // Whether the editor takes the key itself rather than give it to the engine (held back while
    // the page is made again or a change of ours runs first, or a command on a held paste); with
    // `actuar`, it does what the key asks.
    bool tomarTecla(const QKeyEvent& k, bool actuar);
    // Keys are held back: the page is being made again, or a script of ours must run before them.
    bool detenidas() const { return rehaciendo_ || guion_ || pegando(); }
    // Runs `script` on the page with the keys held back until it has run; it answers how many
    // held pastes the page holds.
    void porGuion(const QString& script);
    void correrGuion(const QString& script, int intentos);
    // How long a script of ours waits for the page to take the keys given before it.
    static constexpr int kEsperaTeclasMs = 5;
    static constexpr int kEsperasTeclas = 200;
    // Gives the page the keys held back, in order, while none are held.
    void soltarCola();
    // The page is lost: what it had not read of the keys given to it waits with those to come,
    // and the keyboard stays in the editor.
    void detenerPorPerdida();
    // The page made again: the caret back where it was (`cursor`, the model's script for it), the
    // keyboard, and the keys kept.
    void reponer(const QString& cursor);
    // leerParaEnviar once no key waits for the page.
    void leerPaginaParaEnviar(const QString& atributo, const QString& marca,
                              std::function<void(const std::optional<Documento>&)> alTerminar);
    // A send asked while keys wait: read once the page made again has taken them, or from the
    // model with them when the page is not back by `plazo`.
    void enviarTrasTeclas(const QString& atributo, const QString& marca,
                          std::function<void(const std::optional<Documento>&)> alTerminar, QDeadlineTimer plazo);
    // What the send reads from the model, with the printable keys still waiting.
    Documento delModeloConCola(const QString& atributo, const QString& marca) const;
    // Where the engine takes the keys.
    QWidget* superficie() const;
    void reiniciarTeclas();
    void ejecutar(const QString& script);
    void leer(const QString& script, std::function<void(const std::optional<Documento>&)> alTerminar);
    void aplicarSoloLectura();

    EngineHost* host_;
    QUrl pagina_;
    QString carpeta_;
    QString error_;
    QSet<QString> insertadas_;
    bool edicion_ = false;
    bool cargada_ = false;
    bool textoSoloLectura_ = false;
    // The head the page holds: whether one is there, and its fixed part.
    bool encabezadoPuesto_ = false;
    QString encabezadoFijo_;
    // False from the destructor on: an answer of the engine that comes while the editor goes
    // (a page deleted hands its pending answers empty) reaches nobody.
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
    EditorModel modelo_;
    // Counts the pages asked for: a read of a page asked for before reaches nobody.
    quint64 generacion_ = 0;
    // Counts the pages loaded (not made again): a paste prepared for a page before goes nowhere.
    quint64 cargas_ = 0;
    QTimer* lectura_;
    QElapsedTimer ultimaLectura_;
    QLabel* lineaRehecha_;
    QLabel* lineaPegado_;
    int rehechas_ = 0;
    // The keys: those held back, in order, and those given to the page that no read of it has
    // shown yet, each numbered as the page counts the writing keys it took (EditorModel::keysRead).
    std::deque<Tecla> cola_;
    std::deque<std::pair<qint64, Tecla>> sinLeer_;
    qint64 dadas_ = 0;
    bool rehaciendo_ = false;
    // The page lost is not made again (made again too often in a row, or no engine): the keys wait
    // for nothing but a send.
    bool abandonada_ = false;
    bool guion_ = false;
    // The keyboard was in the page when last heard of (a page lost takes it from any widget).
    bool conFoco_ = false;
    // The last key selected everything.
    bool seleccionoTodo_ = false;
    // How many held pastes the page holds, as our scripts last found.
    int retenidos_ = 0;
    int pegados_ = 0;
    // Pastes being prepared, and those prepared that wait for the page, in order.
    int preparando_ = 0;
    std::deque<QString> pendientes_;
};
