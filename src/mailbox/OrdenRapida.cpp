/*
 * Suggests customers while the operator types a name, puts the picked one's code in the box, and
 * checks the work-order fields one box at a time. conectar has to run first: it creates the hidden
 * boxes and ties the array's boxes and the pick list to one key filter, and the boxes to
 * textChanged. From then on a change of text refills or clears the list in TxtFields_Change, and
 * Enter in a box other than the customer's reaches ValidarCamposOT, which chooses its check by the
 * box's DataField property. The outcome is kept in the shared instance's HuboError, not in the
 * window.
 */
#include "mailbox/OrdenRapida.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <optional>

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "commontools/WildcardPattern.h"
#include "core/Fechas.h"
#include "core/Registro.h"
#include "core/Sesion.h"
#include "dataaccess/Recordset.h"
#include "dialogs/Dialogs.h"
#include "fields/FieldHelper.h"
#include "mailbox/CamposOT.h"
#include "mailbox/FrmHistorico.h"
#include "workstation/ProcessState.h"

namespace {

// Array indices of the two boxes that are window members with names of their own. Indices 0 to 2
// are the window's TxtFields and the hidden boxes start at 5, so miembro needs a case for each
// group.
constexpr int kCliente = 3;
constexpr int kDetalle = 4;
// The pick list's entry: the name, 500 blanks, the code; read back from these places.
constexpr int kBlancos = 500;
// Zero-based place where reading the code starts. With a name of 20 characters the blanks fill 20
// to 519 and the code starts at 520, so reading from 399 gives 121 blanks and the code, and
// trimming leaves the code. This holds for names of up to 399 characters; kBlancos and this value
// must change together.
constexpr int kDesdeCodigo = 399;  // character 400
// A longer name comes back cut to this many characters; a shorter one brings some of the blanks
// along, which are trimmed off.
constexpr int kLargoNombre = 300;

// States of the customer box: red while the typed text has no customer listed, the highlight while
// the list offers matches, white once one has been picked.
const QString kRojo = QStringLiteral("background-color: #ff0000;");
const QString kResaltado = QStringLiteral("background-color: palette(light);");
const QString kBlanco = QStringLiteral("background-color: white;");

// The hidden members after the row's two boxes, in their index order from 5.
const char* const kOcultos[] = {"SUCURSAL", "NUMERO",         "LETRA", "IDCOMPLEMENTO", "IDTAREA",
                                "CodigoEstado", "tiempoestimado", "Hora",  "fecha"};

bool igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A new style sheet re-polishes the box: set only when the colour changes.
void pintar(QWidget* w, const QString& color) {
    if (w->styleSheet() != color) w->setStyleSheet(color);
}

// The array index written after the 10 characters of the prefix: "TxtFields_12" gives 12. Any
// other name, or a tail that is not a number, gives -1, and the key filter then leaves the key
// alone.
int indiceDe(const QObject* o) {
    const QString nombre = o->objectName();
    if (!nombre.startsWith(QLatin1String("TxtFields_"))) return -1;
    bool ok = false;
    const int i = nombre.mid(10).toInt(&ok);
    return ok ? i : -1;
}

// Finds the box of an index wherever it is kept. The hidden ones are looked up by object name
// among the direct children of Frame10, so renaming or reparenting them makes them unreachable; an
// index past the last gives nullptr.
QLineEdit* miembro(FrmHistorico& w, int indice) {
    if (indice >= 0 && indice < 3) return w.TxtFields[indice];
    if (indice == kCliente) return w.CLIENTE;
    if (indice == kDetalle) return w.DESCADICIONAL;
    return w.Frame10->findChild<QLineEdit*>(QStringLiteral("TxtFields_%1").arg(indice), Qt::FindDirectChildrenOnly);
}

// The keys of the row's boxes and of the pick list, as the window's handlers take them.
class TeclasOrdenRapida : public QObject {
public:
    explicit TeclasOrdenRapida(FrmHistorico& w) : QObject(&w), w_(w) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::KeyPress) return false;
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        // The list still receives the key afterwards, so the arrows go on moving its selection.
        if (objeto == w_.List3) {
            OrdenRapida::List3_KeyDown(w_, tecla->key());
            return false;
        }
        const int indice = indiceDe(objeto);
        if (indice < 0) return false;
        if (OrdenRapida::TxtFields_KeyDown(w_, indice, tecla->key())) return true;
        // Only a key that produces exactly one character goes through the field's filter, which
        // refuses it by leaving the character null; the key then never reaches the box.
        if (tecla->text().size() == 1) {
            QChar c = tecla->text().at(0);
            FieldHelper::FilterKey(static_cast<QWidget*>(objeto), c);
            if (c.isNull()) return true;
        }
        return false;
    }

private:
    FrmHistorico& w_;
};

}  // namespace

OrdenRapida& OrdenRapida::instance() { return ProcessState::single<OrdenRapida>(); }

void OrdenRapida::conectar(FrmHistorico& w) {
    instance().HuboError = false;
    w.CLIENTE->setProperty("Tag", QStringLiteral("CLIENTE"));
    w.CLIENTE->setMaxLength(200);
    w.DESCADICIONAL->setMaxLength(400);
    // The numbering must stay without gaps: campo walks the array from 0 and stops at the first
    // missing member, so a hole would hide every box after it.
    int indice = 5;
    for (const char* df : kOcultos) {
        auto* caja = new QLineEdit(w.Frame10);
        caja->setObjectName(QStringLiteral("TxtFields_%1").arg(indice++));
        caja->setProperty("DataField", QString::fromLatin1(df));
        caja->hide();
    }
    w.List3->setUniformItemSizes(true);

    auto* teclas = new TeclasOrdenRapida(w);
    w.List3->installEventFilter(teclas);
    for (int i = 0; i < indice; ++i) {
        QLineEdit* caja = miembro(w, i);
        if (!caja) continue;
        caja->installEventFilter(teclas);
        // The signal also fires for texts set by code, so writing a new value into a hidden box
        // clears and hides the pick list too. The window is the connection's context, which ends
        // the connection with it.
        QObject::connect(caja, &QLineEdit::textChanged, &w, [&w, i] { TxtFields_Change(w, i); });
    }
}

QLineEdit* OrdenRapida::campo(FrmHistorico& w, const QString& dataField) {
    for (int i = 0;; ++i) {
        QLineEdit* caja = miembro(w, i);
        if (!caja) return nullptr;
        if (caja->property("DataField").toString().compare(dataField, Qt::CaseInsensitive) == 0) return caja;
    }
}

QString OrdenRapida::texto(FrmHistorico& w, const QString& dataField) {
    const QLineEdit* caja = campo(w, dataField);
    return caja ? caja->text() : QString();
}

void OrdenRapida::setTexto(FrmHistorico& w, const QString& dataField, const QString& texto) {
    if (QLineEdit* caja = campo(w, dataField)) caja->setText(texto);
}

QString OrdenRapida::entrada(const QString& nombre, const QString& codigo) {
    return nombre + QString(kBlancos, QLatin1Char(' ')) + codigo;
}

QString OrdenRapida::codigoDeEntrada(const QString& e) { return e.mid(kDesdeCodigo).trimmed(); }

QString OrdenRapida::nombreDeEntrada(const QString& e) { return e.left(kLargoNombre).trimmed(); }

void OrdenRapida::TxtFields_Change(FrmHistorico& w, int Index) {
    const QString tecleado = w.CLIENTE->text();
    // The list belongs only to a customer text being typed; a change in another box, or an emptied
    // customer box, closes it without touching the colour.
    if (Index != kCliente || tecleado.isEmpty()) {
        w.List3->clear();
        w.List3->hide();
        return;
    }
    // Red is the starting point, and each early return below leaves it standing; only a filled
    // list changes it to the highlight.
    pintar(w.CLIENTE, kRojo);
    w.List3->hide();
    Recordset& rs = w.datos().clientes();
    if (!rs.isOpen() || rs.RecordCount() <= 0) {
        w.List3->clear();
        return;
    }
    w.List3->clear();
    // The typed text is a Like pattern over as many characters of each name: one the comparison
    // refuses (a "[" left open while typing) matches nobody, and the box stays red.
    const std::optional<CommonTools::WildcardPattern> patron = CommonTools::WildcardPattern::compile(tecleado);
    if (!patron) return;
    // Wildcards count as typed characters: a pattern of 3 characters is compared with the first 3
    // of each name, or with the whole name when it is shorter.
    const qsizetype n = tecleado.size();
    QStringList entradas;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QString nombre = CommonTools::NullToText(rs.Fields(0).Value());
        if (!patron->matches(QStringView(nombre).left(n))) continue;
        // Column 0 is used as the name and column 8 as the code, so the customer query must keep
        // that column order.
        entradas << entrada(nombre, CommonTools::NullToText(rs.Fields(8).Value()));
    }
    if (entradas.isEmpty()) return;
    w.List3->addItems(entradas);
    w.List3->raise();
    w.List3->show();
    pintar(w.CLIENTE, kResaltado);
}

bool OrdenRapida::TxtFields_KeyDown(FrmHistorico& w, int Index, int KeyCode) {
    if (KeyCode == Qt::Key_Down) {
        // An empty or hidden list leaves the key to the box.
        if (w.List3->count() == 0 || w.List3->isHidden()) return false;
        // Starting on the first row gives Enter a current item at once; List3_KeyDown does nothing
        // without one.
        w.List3->setCurrentRow(0);
        w.List3->setFocus();
        return true;
    }
    if (KeyCode != Qt::Key_Return && KeyCode != Qt::Key_Enter) return false;
    // Enter in the customer box does not check the typed code: the pick list does.
    if (Index == kCliente) return true;
    if (QLineEdit* caja = miembro(w, Index)) {
        try {
            ValidarCamposOT(w, caja);
        } catch (...) {
            // A check that cannot run has told what it could; the key is done with.
        }
    }
    return true;
}

void OrdenRapida::List3_KeyDown(FrmHistorico& w, int KeyCode) {
    if (KeyCode != Qt::Key_Return && KeyCode != Qt::Key_Enter) return;
    const QListWidgetItem* elegido = w.List3->currentItem();
    if (!elegido) return;
    // The text is copied before the box is written: setText runs TxtFields_Change, which clears
    // the list and deletes the item. That handler can also paint the box red and show the list
    // again, so the white colour and the hiding must come after it.
    const QString e = elegido->text();
    w.CLIENTE->setText(codigoDeEntrada(e));
    w.lbldesc->setText(nombreDeEntrada(e));
    pintar(w.CLIENTE, kBlanco);
    w.List3->hide();
    w.DESCADICIONAL->setFocus();
}

// Each branch either corrects the box in place or leaves a text in mensaje; an empty mensaje at
// the end means the check passed. A field with no branch passes as well.
void OrdenRapida::ValidarCamposOT(FrmHistorico& w, QLineEdit* Texto) {
    OrdenRapida& o = instance();
    o.HuboError = false;
    if (!Texto) return;
    DataAccess& cn = ConexionPrincipal();
    const QString dataField = Texto->property("DataField").toString();
    const QString codigo = Texto->text();
    const QString recortado = codigo.trimmed();
    QString mensaje;

    if (igual(dataField, "DESCADICIONAL")) {
        if (const auto& agregar = Registro::ordenesTrabajo().agregarOT) agregar(w);
        return;
    }
    if (igual(dataField, "IDTECNICO") || igual(dataField, "IDTECNICO2")) {
        mensaje = CamposOT::avisoTecnico(cn, codigo);
    } else if (igual(dataField, "Fecha")) {
        mensaje = CamposOT::avisoFecha(codigo);
    } else if (igual(dataField, "CLIENTE")) {
        if (!recortado.isEmpty()) {
            if (const std::optional<CamposOT::Cuenta> cuenta = CamposOT::cuenta(codigo)) {
                // An account that is found replaces the typed text with its own code and shows its
                // description beside the box; an empty box is accepted as it is.
                w.lbldesc->setText(cuenta->descripcion);
                Texto->setText(cuenta->codigo);
            } else {
                mensaje = QStringLiteral("La cuenta ingresada es inexistente.");
            }
        }
    } else if (igual(dataField, "IdTarea")) {
        mensaje = CamposOT::avisoTarea(cn, codigo);
    } else if (igual(dataField, "CodigoEstado")) {
        mensaje = CamposOT::avisoEstado(cn, codigo);
    } else if (igual(dataField, "IDCOMPLEMENTO")) {
        if (recortado.isEmpty()) Texto->setText(QStringLiteral("0"));
    } else if (igual(dataField, "SUCURSAL")) {
        Texto->setText(CamposOT::conCeros(codigo, 4));
    } else if (igual(dataField, "NUMERO")) {
        Texto->setText(CamposOT::conCeros(codigo, 8));
    } else if (igual(dataField, "LETRA")) {
        // The letter completes the order's key, so the branch and number boxes must be filled in
        // before this one is checked.
        const QString id =
            CamposOT::idOrden(texto(w, QStringLiteral("SUCURSAL")), texto(w, QStringLiteral("NUMERO")), codigo);
        // The complement box's text is turned into a whole number and back into text before the
        // order is looked up with it.
        const QString complemento =
            QString::number(static_cast<qint64>(CommonTools::ToCurrency(texto(w, QStringLiteral("IDCOMPLEMENTO")))));
        const CamposOT::Orden orden = CamposOT::orden(cn, id, complemento);
        mensaje = orden.aviso;
        // An order that does not exist empties the customer box. One found without a notice
        // receives the window's active technician, and being finished is only told to the
        // operator: it does not count as an error.
        if (!orden.existe) {
            setTexto(w, QStringLiteral("CLIENTE"), QString());
        } else if (mensaje.isEmpty()) {
            if (orden.finalizada)
                Dialogs::MsgBox(QStringLiteral("La Orden de trabajo se encuentra finalizada.."), Dialogs::Information,
                                QStringLiteral("Aviso al operador"));
            setTexto(w, QStringLiteral("IdTecnico"), w.estado().TecnicoActivo.trimmed());
        }
    } else if (igual(dataField, "CodigoMant")) {
        mensaje = CamposOT::avisoMantenimiento(cn, codigo, texto(w, QStringLiteral("CLIENTE")),
                                               w.estado().ObligatorioMantenimiento);
    }
    // Shared ending of the checks: a text here raises the flag, is shown to the operator, and
    // returns the focus to the box that failed.
    if (mensaje.isEmpty()) return;
    o.HuboError = true;
    Dialogs::MsgBox(mensaje, Dialogs::Critical | Dialogs::OKOnly, QStringLiteral("Atención"));
    Texto->setFocus();
}
