/*
 * Builds and drives the login dialog, from laying out its boxes to handing the operator's values
 * back when Conectar is pressed. Filling runs one way: llenarlist reads the registered connections
 * and selects the first, and AsignarDatosBase copies the selected one into the boxes. A change in
 * the server box then makes MostrarPlataforma work out the platform and port again. Prompts sit in
 * the boxes as real text, so code reads through valor() and writes through ponerTexto(), whose
 * flag ponerPrompt_ stops the textChanged handlers from bringing a prompt back. Registration is a
 * list of steps run in order, which ends by filling the list again.
 */
#include "core_ui/frmAcceso.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

#include "commontools/NumberText.h"
#include "core/AccesoDirecto.h"
#include "core/ExisteBaseDeDatos.h"
#include "core/FileHelpers.h"
#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "core/TextoFalla.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "workstation/DataFolder.h"

namespace {

// What each text box shows while it is empty. The prompts are ordinary text: one still in a
// box when Conectar is pressed is handed back as the value, as the suite always did.
QString promptDe(const QLineEdit* caja) {
    // The prompt is found by object name, so the names given in construirVentana must match these.
    // A box not named here, such as the password, gets an empty prompt, which valor() takes to
    // mean that it has none.
    const QString nombre = caja->objectName();
    if (nombre == QLatin1String("TxtUserId")) return QStringLiteral("Ingrese el usuario");
    if (nombre == QLatin1String("TxtDbName")) return QStringLiteral("ingrese el nombre de la base de datos");
    if (nombre == QLatin1String("TxtServidor")) return QStringLiteral("ingrese el nombre del servidor e instancia");
    return QString();
}

// Errors of the registration's database steps that the suite passes over.
bool errorPasadoPorAlto(int numero) {
    // An error listed here lets CmdRegistrar_Click go on with its next step; other errors show a
    // message and jump to the end.
    return numero == 3704 || numero == -2147023840 || numero == 1056 || numero == 440 || numero == 20480;
}

bool esEnter(const QEvent* event) {
    // The type test must come first: the cast below is valid only for a key event. Both the main
    // Return key and the keypad's Enter count.
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QLabel* etiqueta(const QString& texto, QWidget* padre, const char* nombre = nullptr) {
    auto* l = new QLabel(texto, padre);
    if (nombre) l->setObjectName(QString::fromLatin1(nombre));
    return l;
}

QLabel* encabezado(const QString& texto, QWidget* padre) {
    auto* l = etiqueta(texto, padre);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #0000c0;"));
    return l;
}

// The object name matters beyond styling, because promptDe uses it to choose the box's prompt.
QLineEdit* caja(const char* nombre, const QString& ayuda, QWidget* padre) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    c->setToolTip(ayuda);
    QPalette p = c->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    c->setPalette(p);
    return c;
}

QPushButton* boton(const char* nombre, const QString& texto, QWidget* padre, bool negrita = false) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    // As on the suite's forms, Enter presses the button that has the focus and no other.
    b->setAutoDefault(true);
    if (negrita) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    return b;
}

}  // namespace

QString frmAcceso::DireccionFabricante() { return QStringLiteral("https://www.zedanor.com.ar"); }

frmAcceso::frmAcceso() : QDialog(nullptr, Qt::Dialog) {
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(QStringLiteral("Control de Acceso"));
    construirVentana();

    // The load step, once per process.
    adjustSize();
    // The size the layout asks for is kept when it is larger; 579 by 313 is only the lower limit.
    // This comes before the move, which centres by the final size.
    resize(std::max(width(), 579), std::max(height(), 313));
    // primaryScreen() is null when there is no screen; the window then keeps its default position.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) {
        move(pantalla->availableGeometry().center() - rect().center());
    }
    // The list goes first because it may fill the boxes from a saved connection. The prompts then
    // go only into the boxes that are still blank.
    llenarlist();
    for (QLineEdit* c : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor}) MensajeInicial(c);
}

// Creates the widgets and joins them to their handlers. The signals are connected last, so the
// starting texts set here, such as port 1433, run no handler.
void frmAcceso::construirVentana() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 8);

    auto* banda = etiqueta(QStringLiteral("Control de Acceso"), this, "lblTitulo");
    banda->setAlignment(Qt::AlignCenter);
    banda->setStyleSheet(QStringLiteral("background: black; color: white; font-weight: bold; padding: 4px;"));
    raiz->addWidget(banda);

    auto* marca = etiqueta(QStringLiteral("ZEDANOR"), this, "lblFamilia");
    marca->setAlignment(Qt::AlignCenter);
    QFont fm(QStringLiteral("Tahoma"), 24);
    fm.setBold(true);
    marca->setFont(fm);
    raiz->addWidget(marca);

    Label8 = etiqueta(QStringLiteral("<a href=\"%1\" style=\"color: blue; text-decoration: underline;\">%1</a>")
                          .arg(DireccionFabricante()),
                      this, "Label8");
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setTextFormat(Qt::RichText);
    // With this off, Qt does not open the link itself but emits linkActivated, which leads to
    // Label8_Click.
    Label8->setOpenExternalLinks(false);
    connect(Label8, &QLabel::linkActivated, this, [this] { Label8_Click(); });
    raiz->addWidget(Label8);

    auto* centro = new QHBoxLayout;
    centro->setContentsMargins(10, 4, 10, 4);
    raiz->addLayout(centro);

    // Left: the authentication boxes.
    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(encabezado(QStringLiteral("AUTENTICACION"), this));
    auto* framAcceso = new QFrame(this);
    framAcceso->setObjectName(QStringLiteral("framAcceso"));
    auto* filas = new QGridLayout(framAcceso);
    TxtUserId = caja("TxtUserId", QStringLiteral("Ingrese el nombre de usuario"), framAcceso);
    // A lone blank counts as empty in MensajeInicial, so the prompt takes its place at the end of
    // the constructor.
    TxtUserId->setText(QStringLiteral(" "));
    TxtUserPassword = caja("TxtUserPassword", QStringLiteral("Ingrese la contraseña"), framAcceso);
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    TxtDbName = caja("TxtDbName", QStringLiteral("ingrese el nombre de la base de datos"), framAcceso);
    TxtServidor = caja("TxtServidor", QStringLiteral("ingrese el nombre del servidor e instancia"), framAcceso);
    // The order of the entries is fixed: MostrarPlataforma selects index 2 for an empty server and
    // goes back to index 0 when a server appears.
    CboPlataformaDB = new QComboBox(framAcceso);
    CboPlataformaDB->setObjectName(QStringLiteral("CboPlataformaDB"));
    // The third entry is shown, never chosen: it is what an empty server means.
    CboPlataformaDB->addItems({QStringLiteral("SQL Server"), QStringLiteral("ORACLE"), QStringLiteral("Base embebida (SQLite)")});
    TxtPuerto = caja("TxtPuerto", QStringLiteral("Ingrese el Puerto "), framAcceso);
    TxtPuerto->setText(QStringLiteral("1433"));
    TxtPuerto->setMaximumWidth(60);

    filas->addWidget(etiqueta(QStringLiteral("Usuario"), framAcceso), 0, 0);
    filas->addWidget(TxtUserId, 0, 1, 1, 2);
    filas->addWidget(etiqueta(QStringLiteral("Contraseña"), framAcceso), 1, 0);
    filas->addWidget(TxtUserPassword, 1, 1, 1, 2);
    filas->addWidget(etiqueta(QStringLiteral("Base de datos"), framAcceso), 2, 0);
    filas->addWidget(TxtDbName, 2, 1, 1, 2);
    filas->addWidget(etiqueta(QStringLiteral("Servidor"), framAcceso), 3, 0);
    filas->addWidget(TxtServidor, 3, 1, 1, 2);
    filas->addWidget(etiqueta(QStringLiteral("Plataforma"), framAcceso), 4, 0);
    filas->addWidget(CboPlataformaDB, 4, 1);
    filas->addWidget(TxtPuerto, 4, 2);
    izquierda->addWidget(framAcceso);
    izquierda->addStretch();
    centro->addLayout(izquierda, 3);

    // Right: the saved connections.
    auto* derecha = new QVBoxLayout;
    derecha->addWidget(encabezado(QStringLiteral("Conexiones registradas"), this));
    lstBases = new QListWidget(this);
    lstBases->setObjectName(QStringLiteral("lstBases"));
    derecha->addWidget(lstBases);
    CmdRegistrar = boton("CmdRegistrar", QStringLiteral("Registrar"), this);
    CmdLineaComando = boton("CmdLineaComando", QStringLiteral("Crear Acceso Directo"), this);
    auto* botonesLista = new QHBoxLayout;
    botonesLista->addWidget(CmdRegistrar);
    botonesLista->addWidget(CmdLineaComando);
    derecha->addLayout(botonesLista);
    centro->addLayout(derecha, 2);

    auto* linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    raiz->addWidget(linea);

    bcAceptar = boton("bcAceptar", QStringLiteral("Conectar"), this, true);
    bcCancelar = boton("bcCancelar", QStringLiteral("Cancelar"), this, true);
    auto* pie = new QHBoxLayout;
    pie->addStretch();
    pie->addWidget(bcAceptar);
    pie->addWidget(bcCancelar);
    pie->addStretch();
    raiz->addLayout(pie);

    QWidget* orden[] = {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor, CboPlataformaDB, bcAceptar,
                        bcCancelar, lstBases, CmdRegistrar, TxtPuerto, CmdLineaComando};
    // setTabOrder links two widgets at a time, so the loop starts at 1 and joins each widget to
    // the one before it.
    for (size_t i = 1; i < std::size(orden); ++i) setTabOrder(orden[i - 1], orden[i]);

    for (QWidget* w : {static_cast<QWidget*>(TxtUserId), static_cast<QWidget*>(TxtUserPassword),
                       static_cast<QWidget*>(TxtDbName), static_cast<QWidget*>(TxtServidor),
                       static_cast<QWidget*>(TxtPuerto), static_cast<QWidget*>(lstBases),
                       static_cast<QWidget*>(CboPlataformaDB)}) {
        // The filter covers the boxes, the list and the combo but not the buttons, so Enter still
        // reaches a button that has the focus.
        w->installEventFilter(this);
    }
    // TxtUserId is left out: its prompt comes back when the box gains the focus, in eventFilter,
    // and not while its text changes.
    for (QLineEdit* c : {TxtUserPassword, TxtDbName, TxtServidor}) {
        connect(c, &QLineEdit::textChanged, this, [this, c] { MensajeInicial(c); });
    }

    // For an emptied server box the order of this handler and the prompt's does not matter,
    // because valor() reads both a blank box and one showing its prompt as empty.
    connect(TxtServidor, &QLineEdit::textChanged, this, [this] { MostrarPlataforma(); });
    connect(bcAceptar, &QPushButton::clicked, this, [this] { bcAceptar_Click(); });
    connect(bcCancelar, &QPushButton::clicked, this, [this] { bcCancelar_Click(); });
    connect(CmdRegistrar, &QPushButton::clicked, this, [this] { CmdRegistrar_Click(); });
    connect(CmdLineaComando, &QPushButton::clicked, this, [this] { CmdLineaComando_Click(); });
    // A click, a key or a double click in the list shows the entry under the selection.
    connect(lstBases, &QListWidget::currentRowChanged, this, [this](int fila) {
        // The row is -1 when nothing is selected, as after the list is cleared; the boxes then
        // keep their contents.
        if (fila >= 0) AsignarDatosBase();
    });
    // currentRowChanged is silent when the row clicked is already the current one. This connection
    // lets such a click restore the saved values over whatever was typed since.
    connect(lstBases, &QListWidget::itemClicked, this, [this] { AsignarDatosBase(); });
    connect(lstBases, &QListWidget::itemDoubleClicked, this, [this] { lstBases_DblClick(); });
}

bool frmAcceso::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TxtUserId && event->type() == QEvent::FocusIn) MensajeInicial(TxtUserId);
    if (esEnter(event)) {
        // Enter moves through the login boxes down to Conectar, where the next Enter presses it.
        QWidget* siguiente = nullptr;
        if (watched == TxtUserId) siguiente = TxtUserPassword;
        else if (watched == TxtUserPassword) siguiente = TxtDbName;
        else if (watched == TxtDbName) siguiente = TxtServidor;
        else if (watched == TxtServidor) siguiente = bcAceptar;
        // With the Tab reason a line edit selects its whole text on gaining the focus, so typing
        // replaces a prompt or an old value.
        if (siguiente) siguiente->setFocus(Qt::TabFocusReason);
        // Elsewhere Enter does nothing: it must not press a button the operator is not on.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmAcceso::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    MostrarPlataforma();
    // Giving the focus to the user box also sends it a FocusIn event, by which eventFilter puts
    // back its prompt if the box is blank.
    TxtUserId->setFocus(Qt::OtherFocusReason);
}

// Works from the change between the previous state, in embebida_, and the new one, so repeated
// calls with the same kind of server do no harm. For example, with port 1500 shown, emptying the
// server stores "1500" and clears the box; typing a server again puts 1500 back.
void frmAcceso::MostrarPlataforma() {
    const bool embebida = valor(TxtServidor).trimmed().isEmpty();
    if (embebida) {
        // The port is stored only on the change to an empty server. A second call finds the box
        // already cleared and would otherwise overwrite the stored port with nothing.
        if (!embebida_) puertoServidor_ = TxtPuerto->text();
        CboPlataformaDB->setCurrentIndex(2);
        TxtPuerto->clear();
    } else {
        // Only the embedded entry is replaced, so an operator who chose ORACLE keeps it while
        // editing the server name.
        if (CboPlataformaDB->currentIndex() == 2) CboPlataformaDB->setCurrentIndex(0);
        if (embebida_) TxtPuerto->setText(puertoServidor_);
    }
    CboPlataformaDB->setEnabled(!embebida);
    TxtPuerto->setEnabled(!embebida);
    // Updated last, because the tests above need the previous state.
    embebida_ = embebida;
}

// Puts the prompt into a blank box and selects it; a box with a value of its own is left alone.
void frmAcceso::MensajeInicial(QLineEdit* c) {
    if (ponerPrompt_) return;  // the prompt's own text change
    const QString prompt = promptDe(c);
    // Text made only of blanks counts as empty. A box that already shows its prompt passes through
    // too, so that the prompt is selected again.
    if (c->text() != prompt && !c->text().trimmed().isEmpty()) return;
    // setText emits textChanged, which calls this method again for the connected boxes. The flag
    // makes that inner call return at once, and the rollback restores its earlier value on every
    // way out.
    QScopedValueRollback<bool> guarda(ponerPrompt_, true);
    if (c->text() != prompt) c->setText(prompt);
    QPalette p = c->palette();
    p.setColor(QPalette::Text, QColor(2, 0, 0));
    c->setPalette(p);
    // Selected, so that typing replaces it.
    c->setSelection(0, static_cast<int>(prompt.trimmed().size()));
    c->update();
}

// Refills the list and loads its first connection into the boxes. When there is at least one
// entry, this clears the user and password boxes through AsignarDatosBase, so callers must take
// those values beforehand.
void frmAcceso::llenarlist() {
    std::vector<ConexionRegistrada> entradas;
    StepRunner pasos(QStringLiteral("FormLoad"), mostrarErrorReporter());
    pasos.run({
        [&] {
            lstBases->clear();
            entradas = LeerBasesRegistradas();
        },
        [&] {
            for (const auto& e : entradas) {
                // Entries with a blank name are not listed, since AsignarDatosBase finds a
                // connection by the text of its row.
                if (!e.nombre.trimmed().isEmpty()) lstBases->addItem(e.nombre);
            }
        },
        [&] {
            if (lstBases->count() == 0) return;
            {
                // Selecting the row would emit currentRowChanged and fill the boxes; with the
                // signal blocked, the direct call below does it just once.
                QSignalBlocker sinSenales(lstBases);
                lstBases->setCurrentRow(0);
            }
            AsignarDatosBase();
        },
    });
}

// Looks a connection up by name and keeps it in the members that AsignarDatosBase and
// ConexionEncontrada() read. When nothing is found they keep their earlier values. A BuzonError is
// shown to the operator and also gives false, so the caller cannot tell it from a missing entry.
bool frmAcceso::DatosBase(const QString& nombre) {
    try {
        std::optional<ConexionRegistrada> e = BuscarBaseRegistrada(nombre);
        if (!e) return false;
        servidorEncontrado_ = e->servidor;
        baseEncontrada_ = e->baseDatos;
        // Moved last, because the server and database are read from the same object just above.
        encontrada_ = std::move(e);
        return true;
    } catch (const BuzonError& error) {
        MostrarError(error.info(), Dialogs::ErrorButtons, QStringLiteral("DatosBase"));
        return false;
    }
}

// Copies the selected connection into the boxes. A saved server may carry its port after a colon:
// "srv01:1500" gives server "SRV01" and port "1500".
void frmAcceso::AsignarDatosBase() {
    const QListWidgetItem* item = lstBases->currentItem();
    if (!item) return;
    DatosBase(item->text().trimmed());
    const qsizetype dosPuntos = servidorEncontrado_.indexOf(QLatin1Char(':'));
    if (dosPuntos >= 0) {
        // The port must be cut out before the next line shortens the text it comes from.
        puerto_ = servidorEncontrado_.mid(dosPuntos + 1);
        servidorEncontrado_ = servidorEncontrado_.left(dosPuntos).toUpper().trimmed();
    }
    TxtServidor->setText(servidorEncontrado_);
    // The saved database login is not an application user, so the operator's name and password
    // start blank for each connection.
    TxtUserId->setText(QString());
    TxtUserPassword->setText(QString());
    TxtDbName->setText(baseEncontrada_);
    // Written after the server, whose change runs MostrarPlataforma and may clear the port box or
    // put an older port back.
    TxtPuerto->setText(puerto_);
}

QString frmAcceso::valor(const QLineEdit* c) const {
    const QString prompt = promptDe(c);
    // The match is exact, capitals and blanks included. A box without a prompt, like the password,
    // gives its text unchanged.
    return !prompt.isEmpty() && c->text() == prompt ? QString() : c->text();
}

void frmAcceso::ponerTexto(QLineEdit* c, const QString& texto) {
    // While the flag is set MensajeInicial returns at once, so an empty text really leaves the box
    // blank. MostrarPlataforma still runs when the server box changes.
    QScopedValueRollback<bool> guarda(ponerPrompt_, true);
    c->setText(texto);
}

void frmAcceso::bcAceptar_Click() {
    Sesion& sesion = Sesion::instance();
    // The user and password go to the session before RegistrarBases, because a registration ends
    // in llenarlist, which can clear both boxes.
    sesion.UsuarioLogeado = valor(TxtUserId);
    sesion.ClaveUsuario = TxtUserPassword->text();
    Aceptar = true;
    RegistrarBases();
    // A prompt is not a value: an embedded database has no server, and the start-up would
    // otherwise take "ingrese el nombre del servidor e instancia" for one.
    for (QLineEdit* c : {TxtDbName, TxtServidor}) ponerTexto(c, valor(c));
    done(QDialog::Accepted);
}

void frmAcceso::bcCancelar_Click() {
    Aceptar = false;
    // done() is called and not reject(), because reject() leads back to this method and the two
    // would call each other without end.
    done(QDialog::Rejected);
}

// QDialog sends Esc and the closing of the window through reject(), so both also set Aceptar to
// false.
void frmAcceso::reject() { bcCancelar_Click(); }

void frmAcceso::lstBases_DblClick() {
    // Loading the entry clears the user and password boxes, so a double click hands the session an
    // empty user and password along with the chosen connection.
    AsignarDatosBase();
    bcAceptar_Click();
}

void frmAcceso::RegistrarBases() {
    // Conectar registers the typed connection by itself only while the file of saved connections
    // does not exist; after that, registering takes the Registrar button.
    if (!ArchivoExiste(RutaBasesRegistradas())) CmdRegistrar_Click();
}

// Runs the steps in order over the shared local variables: clear the prompts, refuse a known or
// unsuitable name, settle the port, trim, test the connection, save. Terminar leaves at once, with
// neither the data-source program nor a new list; AlFinal skips the remaining steps but still does
// both.
void frmAcceso::CmdRegistrar_Click() {
    // Each step either goes on, ends the registration, or jumps to starting the data-source
    // program. The registration only tests connections of its own: the program's main
    // connection stays as it is, whatever is typed here.
    enum class Sigue { Siguiente, Terminar, AlFinal };
    QString nombre;
    QString servidorRegistrado;
    auto agregar = [&] {
        // The saved login of a new connection is the database name, as the suite's programs
        // expect it; each saved entry keeps its own.
        AgregarBaseRegistrada(nombre, TxtDbName->text(), TxtDbName->text(), TxtDbName->text(), TxtServidor->text());
    };
    const std::vector<std::function<Sigue()>> pasos = {
        [&] {
            // From here on the steps read the boxes directly, so any prompt must first become an
            // empty text.
            for (QLineEdit* c : {TxtUserId, TxtDbName, TxtServidor}) ponerTexto(c, valor(c));
            nombre = NombreBaseRegistrada(TxtDbName->text(), TxtServidor->text());
            return Sigue::Siguiente;
        },
        [&] {
            servidorEncontrado_.clear();
            if (!DatosBase(nombre)) return Sigue::Siguiente;
            Dialogs::MsgBox(QStringLiteral("La conexion que intenta registrar ya existe "), Dialogs::Information,
                            QStringLiteral("Atencion"));
            return Sigue::Terminar;
        },
        [&] {
            if (ValorRegistrable(TxtDbName->text()) && ValorRegistrable(TxtServidor->text())) return Sigue::Siguiente;
            Dialogs::MsgBox(MensajeValorNoRegistrable(), Dialogs::Exclamation, QStringLiteral("Atencion"));
            return Sigue::Terminar;
        },
        [&] {
            double puerto = CommonTools::ToCurrency(TxtPuerto->text());
            // A port that reads as zero falls back to 1433.
            if (puerto == 0) puerto = 1433;
            puerto_ = QString::number(puerto);
            return Sigue::Siguiente;
        },
        [&] {
            // Goes through ponerTexto because a plain setText that left a box blank would bring
            // its prompt back, and the later steps would take it for a value.
            for (QLineEdit* c : {TxtServidor, TxtUserId, TxtUserPassword, TxtDbName}) ponerTexto(c, c->text().trimmed());
            servidorRegistrado = TxtServidor->text();
            return Sigue::Siguiente;
        },
        [&] {
            const QString base = TxtDbName->text().toUpper();
            // The first test uses the upper-cased database name as user and password too: "ventas"
            // is tried as "VENTAS" in all three places. If it connects, the entry is saved and the
            // typed login is not tried.
            if (!ExisteBaseDeDatos(servidorRegistrado, base, base, base, QStringLiteral("SQLOLEDB"))) return Sigue::Siguiente;
            agregar();
            return Sigue::AlFinal;
        },
        [&] {
            // The database does not take its own name as login: try the login typed here.
            if (ExisteBaseDeDatos(TxtServidor->text(), TxtDbName->text(), TxtUserId->text(), TxtUserPassword->text(),
                                  QStringLiteral("SQLOLEDB"))) {
                return Sigue::Siguiente;
            }
            Dialogs::MsgBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + TxtServidor->text() +
                                QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                            Dialogs::Information, QStringLiteral("AVISO AL OPERADOR"));
            return Sigue::Terminar;
        },
        [&] {
            // Reached when the typed login connected, or when its test raised an error that is
            // passed over.
            agregar();
            return Sigue::Siguiente;
        },
    };

    for (size_t i = 0; i < pasos.size();) {
        // Set afresh for each step, so a step that raised a passed-over error counts as done and
        // the next one runs.
        Sigue sigue = Sigue::Siguiente;
        try {
            sigue = pasos[i]();
        } catch (const BuzonError& error) {
            if (!errorPasadoPorAlto(error.info().number)) {
                Dialogs::MsgBox(TextoFalla(FormaFalla::ArranqueServidor, error));
                sigue = Sigue::AlFinal;
            }
        } catch (const std::exception& error) {
            Dialogs::MsgBox(
                TextoFalla(FormaFalla::ArranqueServidor, ErrorNumbers::Generic, QString::fromLocal8Bit(error.what())));
            sigue = Sigue::AlFinal;
        }
        if (sigue == Sigue::Terminar) return;
        if (sigue == Sigue::AlFinal) break;
        ++i;
    }

    // The suite's data-source program, when installed beside the data, learns the new
    // connection; nothing waits for it.
    const QString odbc = DataFolder::file(QStringLiteral("ODBC.exe"));
    if (ArchivoExiste(odbc)) {
        // The connection goes as a single argument, such as "Server=SRV01;DB=ventas;". This must
        // come before llenarlist, which may load another connection into TxtDbName.
        QProcess::startDetached(odbc, {QStringLiteral("Server=") + servidorRegistrado + QStringLiteral(";DB=") +
                                       TxtDbName->text() + QLatin1Char(';')});
    }
    llenarlist();
}

void frmAcceso::CmdLineaComando_Click() {
    // A box still showing its prompt has no value: an embedded database's launcher has no server.
    const ResultadoAccesoDirecto r = CrearAccesoDirecto(valor(TxtServidor), valor(TxtDbName), valor(TxtUserId));
    // The description is used only for the Error state; the other two have fixed messages.
    switch (r.estado) {
    case ResultadoAccesoDirecto::YaExiste:
        Dialogs::MsgBox(QStringLiteral("El acceso directo ya existe."), Dialogs::Information, QStringLiteral("Acceso Directo"));
        break;
    case ResultadoAccesoDirecto::Creado:
        Dialogs::MsgBox(QStringLiteral("Acceso directo creado correctamente en el escritorio."), Dialogs::Information,
                        QStringLiteral("Acceso Directo"));
        break;
    case ResultadoAccesoDirecto::Error:
        Dialogs::MsgBox(QStringLiteral("Se ha producido un error: ") + r.descripcion, Dialogs::Critical, QStringLiteral("Error"));
        break;
    }
}

// The label's text and this handler both take the address from DireccionFabricante, so the one
// shown is the one opened.
void frmAcceso::Label8_Click() { AbrirArchivoShell(DireccionFabricante()); }
