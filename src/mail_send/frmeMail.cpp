/*
 * Window for editing the events that trigger an email, one row of MailEvents::kTabla at a time. A
 * name entered in the first box goes through CampoValida, which loads the matching row or starts a
 * new event, and then opens the rest of the form. Toolbar keys arrive at Tesmira1_Click, which
 * saves and deletes through ActualizarDatos and escribirEnTurno. The members nuevo_, edit_ and
 * idCargado_ say which row the form stands for, hayError_ carries a failure back to the caller,
 * and grabando_ marks a save in progress.
 */
#include "mail_send/frmeMail.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include <QHideEvent>
#include <functional>
#include <optional>

#include "commontools/Interaction.h"
#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/MostrarError.h"
#include "core/Registro.h"
#include "core/Sesion.h"
#include "core/TextoFalla.h"
#include "core_ui/BarraEstado.h"
#include "core_ui/IniciarFormulario.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbErrors.h"
#include "datasheet/DataSheetWindow.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "fields/FieldHelper.h"
#include "fields/KeyPreview.h"
#include "fields/TextBox.h"
#include "fields/TextBoxArray.h"
#include "mail_send/MailEvents.h"
#include "toolbar/DataEntryToolbar.h"
#include "windows/FilaControles.h"
#include "windows/SaveInTurn.h"
#include "windows/SetupForm.h"

namespace {

// A step of the opening that fails is passed over.
template <typename Fn>
void pasarPorAlto(Fn&& fn) {
    // Only BuzonError is swallowed; an exception of another kind still leaves the constructor.
    try {
        fn();
    } catch (const BuzonError&) {
    }
}

}  // namespace

// construir comes before the other steps because they work on the widgets it creates. The window
// flags leave a title and a close button, with no minimise or maximise.
frmeMail::frmeMail() : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmeMail"));
    setWindowTitle(kCaption);
    construir();
    IniciarFormulario(this);
    pasarPorAlto([&] { CommonTools::SetupForm(this, false); });
    pasarPorAlto([&] { CommonTools::SetBusy(false); });
    pasarPorAlto([&] { MostrarBarraEstado(sbStatusBar, QString()); });
    pasarPorAlto([&] { Inicializa(); });
    // This has to follow Inicializa, whose call to DetalleOn sets the toolbar ready.
    Tesmira1->setReady(false);
    adjustSize();
    // Wide enough for its long caption too.
    setFixedSize(qMax(sizeHint().width(), FilaControles::anchoParaTitulo(this)), sizeHint().height());
    // Centring uses rect(), so it waits until the final size has been fixed.
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

frmeMail::~frmeMail() { CommonTools::SetBusy(false); }

// A spontaneous hide comes from the window system, such as minimising, and must leave the window
// alive. A hide made by the program, close() included, releases it.
void frmeMail::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Closing releases the window at once: the next opening builds a fresh one, filled again.
    if (!event->spontaneous()) liberar(this);
}

void frmeMail::construir() {
    Tesmira1 = new DataEntryToolbar(this);
    Tesmira1->setObjectName(QStringLiteral("Tesmira1"));
    connect(Tesmira1, &DataEntryToolbar::keyClicked, this, &frmeMail::Tesmira1_Click);
    // The window sees every key first: the toolbar takes its function keys from there.
    connect(new KeyPreview(this), &KeyPreview::keyDown, this,
            [this](int* key, Qt::KeyboardModifiers modifiers) { Tesmira1->HandleKey(*key, modifiers); });

    TxtFields = new TextBoxArray(QStringLiteral("TxtFields"), this);
    auto linea = [&](const QString& campo, const QString& tag = QString()) {
        auto* box = new QLineEdit(this);
        TxtFields->add(box, campo, tag);
        TextBox::setMaxLength(box, 150);
        return box;
    };
    // Evento must be added first: DetalleOn, focoEnNombre and the save all take index 0 as the
    // event name. Its tag holds the table that ConsultarCampo searches; the other boxes have no
    // tag and so offer no lookup.
    QLineEdit* evento = linea(QStringLiteral("Evento"), MailEvents::kTabla);
    QLineEdit* de = linea(QStringLiteral("De"));
    QLineEdit* para = linea(QStringLiteral("Para"));
    QLineEdit* asunto = linea(QStringLiteral("Asunto"));
    auto* mensaje = new QPlainTextEdit(this);
    // Without this, Tab would type a tab character into the message instead of moving to the next
    // control.
    mensaje->setTabChangesFocus(true);
    mensaje->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mensaje->setFixedHeight(90);
    TxtFields->add(mensaje, QStringLiteral("Mensaje"));
    TextBox::setMaxLength(mensaje, 250);
    connect(TxtFields, &TextBoxArray::gotFocus, this, &frmeMail::TxtFields_GotFocus);
    connect(TxtFields, &TextBoxArray::keyDown, this, &frmeMail::TxtFields_KeyDown);
    connect(TxtFields, &TextBoxArray::keyPress, this, &frmeMail::TxtFields_KeyPress);

    // The DataField property ties a check box to its column: CargarDatos reads the column through
    // it and ActualizarDatos passes it on to the save. The object name takes the list size before
    // the box is appended, so numbering starts at ChkFields_0.
    auto chk = [&](const QString& texto, const QString& campo) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(QStringLiteral("ChkFields_%1").arg(ChkFields.size()));
        c->setProperty("DataField", campo);
        ChkFields << c;
        return c;
    };
    QCheckBox* inactivo = chk(QStringLiteral("&Inactivo"), QStringLiteral("Baja"));
    QCheckBox* sinConfirmar = chk(QStringLiteral("&No pedir confirmacion, enviar automaticamente."), QStringLiteral("SinConfirmacion"));

    LstCpte = new QListWidget(this);
    LstCpte->setObjectName(QStringLiteral("LstCpte"));
    LstCpte->setMinimumHeight(160);

    // The edit boxes were created as children of the window; adding them to a group's grid moves
    // them under that group box.
    auto* datos = new QGroupBox(QStringLiteral("Datos de email"), this);
    auto* d = new QGridLayout(datos);
    d->addWidget(new QLabel(QStringLiteral("Ingresar la cuenta de correo del remitente... De:"), datos), 0, 0);
    d->addWidget(de, 0, 1);
    d->addWidget(new QLabel(QStringLiteral("Enviar una copia de a la siguiente cuenta.:"), datos), 1, 0);
    d->addWidget(para, 1, 1);
    auto* msj = new QGroupBox(QStringLiteral("Mensaje"), this);
    auto* m = new QGridLayout(msj);
    m->addWidget(new QLabel(QStringLiteral("Asunto:"), msj), 0, 0);
    m->addWidget(asunto, 0, 1);
    m->addWidget(new QLabel(QStringLiteral("Mensaje"), msj), 1, 0, Qt::AlignTop);
    m->addWidget(mensaje, 1, 1);

    sbStatusBar = new QStatusBar(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    sbStatusBar->setSizeGripEnabled(false);
    // The constructor calls construir without a guard, so a BuzonError from the status panels
    // would otherwise stop the window from opening.
    pasarPorAlto([&] { CrearPanelesBarraEstado(sbStatusBar); });

    auto* nombre = new QGridLayout;
    nombre->addWidget(new QLabel(QStringLiteral("Ingrese el nombre del Evento que activa el envio de e-mail:"), this), 0, 0, 1, 2);
    nombre->addWidget(evento, 1, 0);
    nombre->addWidget(inactivo, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tesmira1);
    layout->addLayout(nombre);
    layout->addWidget(new QLabel(QStringLiteral("Marque los eventos que activan el envio de e-mail"), this));
    layout->addWidget(LstCpte);
    layout->addWidget(datos);
    layout->addWidget(msj);
    layout->addWidget(sinConfirmar);
    layout->addWidget(sbStatusBar);
    resize(620, 640);
}

// Returns the form to its starting state, for the opening, a new event, a cancel, and after a
// completed save or delete. The flags and the loaded id are cleared first, so a failure further
// down cannot leave the id of an earlier row behind.
void frmeMail::Inicializa() {
    nuevo_ = borrar_ = edit_ = false;
    nombreCargado_.clear();
    idCargado_ = 0;
    FieldHelper::SetMaxLengths(*TxtFields, MailEvents::kTabla, ConexionPrincipal());
    // Leaves just the name box enabled; the others open once CampoValida has accepted a name.
    DetalleOn(false);
    CargaCpte2();
    // The account defaults the mail settings window keeps.
    const QList<QPair<QString, QString>> defaults = {
        {QStringLiteral("De"), QStringLiteral("email_de")},
        {QStringLiteral("Para"), QStringLiteral("email_Para")},
        {QStringLiteral("Asunto"), QStringLiteral("email_Asunto")},
        {QStringLiteral("Mensaje"), QStringLiteral("email_Mensaje")},
    };
    // Boxes are found by field name, not by position. A new event starts from these defaults,
    // while loading an existing row replaces them.
    for (const auto& [campo, clave] : defaults) TxtFields->setText(FieldHelper::FieldIndex(campo, *TxtFields), Cfg(clave).trimmed());
    TxtFields->setText(FieldHelper::FieldIndex(QStringLiteral("Evento"), *TxtFields), QString());
    for (QCheckBox* c : std::as_const(ChkFields)) c->setChecked(false);
}

// The entries start unticked, and refilling the list drops earlier ticks. CargarDatos sets them
// again from the stored row.
void frmeMail::CargaCpte2() {
    LstCpte->clear();
    for (const QString& entry : MailEvents::CargaCpte2()) {
        auto* item = new QListWidgetItem(entry, LstCpte);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Turns the ticked entries into the value handed to SentenciaGrabar. CargarDatos does the reverse
// with entriesTicked, so the entry texts must mean the same to both.
QString frmeMail::EActivador() const {
    QStringList ticked;
    for (int i = 0; i < LstCpte->count(); ++i) {
        if (LstCpte->item(i)->checkState() == Qt::Checked) ticked << LstCpte->item(i)->text();
    }
    return MailEvents::EActivador(ticked);
}

// Keys are compared trimmed and in upper case. A branch that does not return ends with the focus
// on the event name, ready for the next one; those that return early leave the focus alone or have
// already placed it.
void frmeMail::Tesmira1_Click(const QString& key) {
    const QString k = key.trimmed().toUpper();
    try {
        if (k == QLatin1String("NUEVO")) {
            Inicializa();
            nuevo_ = true;
            borrar_ = edit_ = false;
        } else if (k == QLatin1String("BORRAR")) {
            // The second button, No, is the default, so a stray Enter does not delete.
            const int answer = Dialogs::MsgBox(QStringLiteral("Confirma la baja de este registro?"),
                                               Dialogs::YesNo | Dialogs::Exclamation | Dialogs::DefaultButton2, QStringLiteral("Atención!"));
            if (answer == Dialogs::Yes) {
                borrar_ = true;
                nuevo_ = edit_ = false;
                ActualizarDatos();
                // A delete not done keeps the event on screen.
                if (hayError_) return;
            }
        } else if (k == QLatin1String("GRABAR")) {
            // While this is set, CampoValida checks only that the name is present. Otherwise
            // Datosvalidos would look the event up again and CargarDatos would overwrite the edits
            // with the stored row just before saving.
            grabando_ = true;
            if (Datosvalidos()) {
                // Only a row that was loaded under the name in the box is updated; any other
                // name is saved as a new event (a name already taken is refused by the table),
                // so a save never silently writes nothing nor overwrites another event.
                if (!edit_ || TxtFields->text(0).trimmed().compare(nombreCargado_, Qt::CaseInsensitive) != 0) {
                    // With "Alta" loaded, changing the box to "Ventas" saves a new event, while
                    // "alta" still updates the loaded one because case is ignored.
                    nuevo_ = true;
                    edit_ = false;
                }
                ActualizarDatos();
                if (hayError_) {
                    // Returning before Inicializa keeps what was typed, so the operator can
                    // correct it and save again.
                    grabando_ = false;
                    return;
                }
                Inicializa();
            }
            grabando_ = false;
        } else if (k == QLatin1String("PLANILLA")) {
            DataSheetWindow::Show(QStringLiteral("SELECT * FROM ") + MailEvents::kTabla, ConexionPrincipal(), QStringLiteral("Evento"));
            return;
        } else if (k == QLatin1String("CONSULTAR")) {
            ConsultarCampo();
            return;
        } else if (k == QLatin1String("REPORTE")) {
            MailEvents::ImprimirReporte();
            return;
        } else if (k == QLatin1String("CERRAR")) {
            // close() leads to hideEvent, which hands the window to liberar, so nothing may touch
            // the boxes after it.
            close();
            return;
        } else if (k == QLatin1String("CANCELAR")) {
            Inicializa();
        }
    } catch (const BuzonError& e) {
        // An exception skips the reset in the save branch. Left set, the flag would stop
        // CampoValida from looking up the names entered afterwards.
        grabando_ = false;
        MostrarError(e.info(), Dialogs::Critical, QStringLiteral("Tesmira1_click"));
        return;
    }
    focoEnNombre(true);
}

void frmeMail::focoEnNombre(bool todoElTexto) {
    QWidget* box = TxtFields->box(0);
    box->setFocus();
    // The length is taken without surrounding blanks: for "Alta " the call passes 4, and -1 when
    // the whole text is wanted.
    TextBox::select(box, todoElTexto ? -1 : static_cast<int>(TxtFields->text(0).trimmed().size()));
}

// Only the event name has a rule; other fields pass. Outside a save this is also the loader, since
// a name that is found replaces the contents of the form with its row. On failure it shows one
// box, puts the focus back in the field and returns false.
bool frmeMail::CampoValida(int index) {
    hayError_ = false;
    QString mensaje;
    const QString texto = TxtFields->text(index).trimmed();
    try {
        if (TxtFields->dataField(index).compare(QLatin1String("Evento"), Qt::CaseInsensitive) == 0) {
            if (texto.isEmpty()) {
                hayError_ = true;
                mensaje = QStringLiteral(" Debe informar el Nombre del evento!");
            } else if (!grabando_) {
                Recordset rs;
                if (MailEvents::BuscarEvento(texto, rs)) {
                    nuevo_ = false;
                    edit_ = true;
                    CargarDatos(rs);
                } else {
                    // A new event keeps what the boxes hold (a copy when one was loaded).
                    nuevo_ = true;
                    edit_ = false;
                    // Clears the id so that a row loaded earlier is not taken for the one being
                    // created.
                    idCargado_ = 0;
                }
                // Kept for the save, which compares it with the box to tell an update from a new
                // event.
                nombreCargado_ = texto;
                DetalleOn(true);
            }
        }
    } catch (const BuzonError& e) {
        hayError_ = true;
        if (mensaje.isEmpty()) mensaje = e.info().description;
    }
    if (hayError_) {
        Dialogs::MsgBox(mensaje, Dialogs::Critical | Dialogs::OKOnly, QStringLiteral("Aviso al operador..."));
        TxtFields->box(index)->setFocus();
    }
    return !hayError_;
}

// Stops at the first field that fails, so the operator gets one message per attempt.
bool frmeMail::Datosvalidos() {
    for (int i = 0; i < TxtFields->count(); ++i) {
        if (!CampoValida(i)) return false;
    }
    return true;
}

// Passing true opens the form for editing and false closes it. The name box stays enabled in both
// cases, or no event could be chosen.
void frmeMail::DetalleOn(bool off) {
    for (int i = 0; i < TxtFields->count(); ++i) TxtFields->box(i)->setEnabled(off || i == 0);
    Tesmira1->setEditing(off);
    Tesmira1->setReady(true);
}

void frmeMail::CargarDatos(Recordset& rs) {
    edit_ = true;
    // Each step goes on past its failure; a row that is not there ends the copy quietly.
    auto paso = [&](auto&& fn) {
        try {
            fn();
            return true;
        } catch (const BuzonError& e) {
            // Returning false makes the code below leave at once, with the remaining controls as
            // they were. After other errors the message is shown and the next step still runs.
            if (e.info().number == 3021) return false;
            Dialogs::MsgBox(TextoFalla(FormaFalla::ErrorDetectado, e), Dialogs::OKOnly);
            return true;
        }
    };
    if (!paso([&] { FieldHelper::ShowRecord(*TxtFields, rs); })) return;
    for (QCheckBox* c : std::as_const(ChkFields)) {
        if (!paso([&] {
                const QVariant v = rs.value(c->property("DataField").toString());
                // A NULL column counts as unticked.
                c->setChecked(!v.isNull() && v.toBool());
            }))
            return;
    }
    // This id is what ActualizarDatos passes to SentenciaGrabar to identify the row being updated.
    if (!paso([&] { idCargado_ = rs.value(QStringLiteral("id")).toLongLong(); })) return;
    paso([&] {
        QStringList entries;
        for (int i = 0; i < LstCpte->count(); ++i) entries << LstCpte->item(i)->text();
        const QList<bool> ticked = MailEvents::entriesTicked(entries, CommonTools::NullToText(rs.value(QStringLiteral("CodigoActivador"))));
        // value(i) gives false beyond the end of the result, so a shorter list leaves the extra
        // entries unticked instead of reading out of range.
        for (int i = 0; i < LstCpte->count(); ++i) LstCpte->item(i)->setCheckState(ticked.value(i) ? Qt::Checked : Qt::Unchecked);
    });
}

// Returns true only if SaveInTurn came back without an exception. A retry calls it again with the
// same function, so escribir must be fit to run more than once.
bool frmeMail::escribirEnTurno(const std::function<void()>& escribir) {
    // In its turn for the database: the window paints while another workstation writes,
    // "Cancelar" leaves nothing written, and every box comes once the lock is let go. A wait
    // given up or timed out goes to the error contract ("Reintentar" waits again); a refusal is
    // told as the window always told it. What was typed stays in the window either way.
    bool escrito = false;
    std::optional<DbFailure> rechazo;
    const StepRunner paso(QStringLiteral("ActualizarDatos"), mostrarErrorReporter());
    paso.step([&] {
        try {
            SaveInTurn(this, ConexionPrincipal(), escribir);
            escrito = true;
        } catch (const DbFailure& f) {
            // A lock timeout is rethrown so that the step runner can offer another try. Other
            // database failures are copied into rechazo, because the exception is gone once the
            // handler ends, and the step then finishes without asking.
            if (f.nativeError() == SqlServerNumbers::LockTimeout) throw;
            rechazo = f;
        }
    });
    if (rechazo) MailEvents::AvisarRechazo(*rechazo);
    return escrito;
}

// Carries out the write the flags ask for and reports through hayError_, which Tesmira1_Click
// reads to decide whether the form may be cleared. Delete is tested first, and it works by the
// name in the box, not by the loaded id.
void frmeMail::ActualizarDatos() {
    if (borrar_) {
        const QString nombre = TxtFields->text(FieldHelper::FieldIndex(QStringLiteral("EVENTO"), *TxtFields));
        hayError_ = !escribirEnTurno([&] { MailEvents::Borrar(nombre); });
        if (!hayError_) Inicializa();
        return;
    }
    if (!nuevo_ && !edit_) return;
    QList<MailEvents::Box> boxes;
    for (int i = 0; i < TxtFields->count(); ++i) boxes << MailEvents::Box{TxtFields->dataField(i), TxtFields->text(i)};
    QList<MailEvents::Check> checks;
    for (QCheckBox* c : std::as_const(ChkFields)) {
        // isVisibleTo(this) asks whether the box would show along with the window, so the answer
        // does not depend on the window itself being on screen.
        checks << MailEvents::Check{c->property("DataField").toString(), c->isChecked(), c->isVisibleTo(this)};
    }
    // Stays at -1 unless SentenciaGrabar points to a particular box, which then receives the focus
    // below.
    int boxInError = -1;
    // The statement is built before waiting for the database, so the turn is spent on the write
    // alone.
    const std::optional<QString> sentencia =
        MailEvents::SentenciaGrabar(boxes, checks, EActivador(), nuevo_, idCargado_, &boxInError);
    // With no statement the right-hand side is not evaluated, and the save fails without waiting
    // for a turn.
    hayError_ = !sentencia || !escribirEnTurno([&] { MailEvents::Grabar(*sentencia); });
    if (hayError_) {
        if (boxInError >= 0) TxtFields->box(boxInError)->setFocus();
        return;
    }
    DetalleOn(false);
    focoEnNombre(false);
}

// Works on the box that last received the focus, as remembered by TxtFields_GotFocus. A box
// without a tag has no table to search, and nothing happens either if no search function has been
// registered.
void frmeMail::ConsultarCampo() {
    const int index = campoActual_;
    const QString tag = TxtFields->tag(index).trimmed();
    if (tag.isEmpty()) return;
    // The LIKE search of the lookups, over the box's table with no text and no condition.
    const auto& busqueda = Registro::busquedaLike();
    if (!busqueda.buscar) return;
    QString texto;
    const QString elegido = busqueda.buscar(tag, texto, QString()).trimmed();
    // A cancelled lookup empties the box; the check of the name then says it is missing.
    TxtFields->setText(index, elegido);
    // Acts as if Enter had been pressed in the box, so a chosen name is checked and loaded by the
    // same path as a typed one.
    int enter = Qt::Key_Return;
    TxtFields_KeyDown(index, &enter, Qt::NoModifier);
}

void frmeMail::TxtFields_GotFocus(int index) {
    campoActual_ = index;
    Tesmira1->setLookupAvailable(!TxtFields->tag(index).trimmed().isEmpty());
}

// Validation hangs on the navigation keys: other keys return at once, and a field that fails keeps
// the focus because NextField is not reached. For the event name, this is the moment its row is
// loaded.
void frmeMail::TxtFields_KeyDown(int index, int* keyCode, Qt::KeyboardModifiers) {
    if (!FieldHelper::IsNavigationKey(*keyCode, TxtFields->box(index))) return;
    if (!CampoValida(index)) return;
    FieldHelper::NextField(*keyCode, TxtFields->box(index));
}

void frmeMail::TxtFields_KeyPress(int index, QChar* key) { FieldHelper::FilterKey(TxtFields->box(index), *key); }
