// The task window's ready-made lists: the quick-load area (clients, tasks, hours, minutes,
// states), the status frame's list, and the two operations that set a state or the next
// service dates.
#include <QColor>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextBrowser>
#include <functional>

#include "commontools/FixedWidth.h"
#include "commontools/Interaction.h"
#include "commontools/NumberText.h"
#include "core/Fechas.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "fields/TextBox.h"
#include "fields/TextBoxArray.h"
#include "richtext/RichTextBox.h"
#include "workorders/DatosTarea.h"
#include "workorders/FrmTimerTareas.h"
#include "workorders/FrmTimerTareasListas.h"
#include "workorders/MarcoTitulado.h"

namespace {

// Click handlers read the code from this role and not from the row's visible text, so the text can
// change its layout without altering what reaches the fields.
constexpr int kCodigo = Qt::UserRole;
// Set only for entries that have a description; reading it from another row gives an empty string.
constexpr int kDescripcion = Qt::UserRole + 1;

// Passes a list's keys to the window before the list's own handling (its built-in
// keyboard search would move the row on its own rules).
class FiltroTeclas : public QObject {
public:
    // The list passed as padre owns the filter, so the filter lasts as long as the list and needs
    // no delete.
    FiltroTeclas(QObject* padre, std::function<bool(QKeyEvent*)> f) : QObject(padre), f_(std::move(f)) {}

protected:
    // Returning true ends the key press here, before the list sees it. Key releases and other
    // events are never offered to f_.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && f_(static_cast<QKeyEvent*>(e))) return true;
        return QObject::eventFilter(o, e);
    }

private:
    std::function<bool(QKeyEvent*)> f_;
};

// Unpacks a colour number whose lowest byte is red, then green, then blue: 255 gives (255, 0, 0)
// and 65280 gives (0, 255, 0). Bits above the third byte are ignored.
QColor colorWindows(qint64 valor) {
    return QColor(static_cast<int>(valor & 0xFF), static_cast<int>((valor >> 8) & 0xFF),
                  static_cast<int>((valor >> 16) & 0xFF));
}

enum class Letra { Normal, Negrita };

QListWidget* nuevaLista(const QString& nombre, QWidget* padre) {
    auto* l = new QListWidget(padre);
    l->setObjectName(nombre);
    // Qt then measures one row and uses its size for the rest, which holds because llenar gives
    // every row of a list the same font.
    l->setUniformItemSizes(true);
    return l;
}

// Replaces the whole content of the list. Each item is built with the list as its parent, which
// both appends it and hands over its ownership.
void llenar(QListWidget* lista, const std::vector<EntradaLista>& entradas, Letra letra) {
    lista->clear();
    // A copy of the list's own font: Normal fixes the size at 8 points, while Negrita keeps the
    // size and only adds weight.
    QFont f = lista->font();
    if (letra == Letra::Normal) {
        f.setPointSize(8);
    } else {
        f.setBold(true);
    }
    for (const EntradaLista& e : entradas) {
        auto* item = new QListWidgetItem(e.texto, lista);
        item->setData(kCodigo, e.codigo);
        if (!e.descripcion.isEmpty()) item->setData(kDescripcion, e.descripcion);
        // A negative colour means the entry has none and gets white; only the others go through
        // colorWindows.
        item->setBackground(e.color < 0 ? QColor(Qt::white) : colorWindows(e.color));
        item->setForeground(QColor(Qt::black));
        item->setFont(f);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
}

// Passes the same digits for both arguments, so 10 becomes an entry made from "10" and "10".
std::vector<EntradaLista> numeros(std::initializer_list<int> valores) {
    std::vector<EntradaLista> r;
    for (int v : valores) r.push_back(EntradaLista::de(QString::number(v), QString::number(v)));
    return r;
}

// Builds a fresh runner on each call. Its error handler returns what ReportError answers, and that
// answer decides whether the remaining steps go on.
StepRunner pasosDeLaVentana() {
    return StepRunner(QString(), [](const ErrorInfo& e, int botones, const QString& rutina) {
        return CommonTools::ReportError(e, botones, rutina);
    });
}

}  // namespace

// Needs rtxtFields, WbTimer, lblEstado and the TxtFields boxes to exist already, because it only
// places them; construir creates them first. It also builds Frame7, which construir puts in the
// grid separately.
void FrmTimerTareas::construirCargaRapida() {
    FrmCargaRapida = new QFrame(this);
    FrmCargaRapida->setObjectName(QStringLiteral("FrmCargaRapida"));
    FrmCargaRapida->setFrameShape(QFrame::StyledPanel);
    auto* grilla = new QGridLayout(FrmCargaRapida);
    grilla->setContentsMargins(1, 1, 1, 1);
    // One blue band across the top, naming the three areas below it.
    grilla->setHorizontalSpacing(0);
    int columna = 0;
    for (const char* titulo : {"Cliente", "Tarea", "Detalle"}) {
        auto* rotulo = new QLabel(QStringLiteral("  ") + QString::fromLatin1(titulo), FrmCargaRapida);
        rotulo->setObjectName(QStringLiteral("FrmCargaRapida_") + QString::fromLatin1(titulo));
        MarcoTitulado::pintarEncabezado(rotulo);
        grilla->addWidget(rotulo, 0, columna++);
    }
    // The lists are numbered from 1 and slot 0 is not filled here. The lambdas capture i by value,
    // so each list keeps its own number after the loop ends.
    for (int i = 1; i <= 4; ++i) {
        LstCli[i] = nuevaLista(QStringLiteral("LstCli_%1").arg(i), FrmCargaRapida);
        // The current entry is shown by its green cell, not by a selection.
        LstCli[i]->setSelectionMode(QAbstractItemView::NoSelection);
        connect(LstCli[i], &QListWidget::itemClicked, this, [this, i] { LstCli_Click(i); });
        // Tied to the current item and not to the click, so the type-ahead, which calls
        // setCurrentRow, moves the green cell too. Either pointer is null when there is no row on
        // that side of the change.
        connect(LstCli[i], &QListWidget::currentItemChanged, this, [](QListWidgetItem* actual, QListWidgetItem* anterior) {
            if (anterior) anterior->setBackground(QColor(Qt::white));
            if (actual) actual->setBackground(QColor(0, 255, 0));
        });
        LstCli[i]->installEventFilter(new FiltroTeclas(LstCli[i], [this, i](QKeyEvent* e) { return LstCli_KeyDown(i, e); }));
    }
    MsgCli = nuevaLista(QStringLiteral("MsgCli"), FrmCargaRapida);
    // The columns do not follow the list numbers: 4 holds clients and 1 holds tasks. Lists 2
    // (hours) and 3 (minutes) go under the detail with MsgCli.
    grilla->addWidget(LstCli[4], 1, 0);
    grilla->addWidget(LstCli[1], 1, 1);
    auto* detalle = new QVBoxLayout;
    detalle->setContentsMargins(4, 0, 0, 0);
    // The long description and the browser share one place; callers show one of them. The
    // detail box is below them.
    detalle->addWidget(rtxtFields, 1);
    // Same stretch as rtxtFields. A hidden widget takes no room in a layout, so whichever of the
    // two is shown gets the whole space.
    detalle->addWidget(WbTimer, 1);
    detalle->addWidget(TxtFields->box(Detalle));
    auto* pequenias = new QHBoxLayout;
    for (QListWidget* l : {LstCli[2], LstCli[3], MsgCli}) {
        l->setFixedHeight(90);
        // Stretches of 1, 1 and 2 give the states about half of the row and the hours and minutes
        // a quarter each.
        pequenias->addWidget(l, l == MsgCli ? 2 : 1);
    }
    detalle->addLayout(pequenias);
    grilla->addLayout(detalle, 1, 2);
    grilla->setColumnStretch(0, 3);
    grilla->setColumnStretch(1, 3);
    grilla->setColumnStretch(2, 4);

    // The status: its code in a large centred box, its description, and the list to pick from.
    Frame7 = new MarcoTitulado(QStringLiteral("Frame7"), QStringLiteral(" ESTADO"), this);
    auto* estado = new QVBoxLayout(Frame7->cuerpo());
    estado->setContentsMargins(4, 2, 4, 2);
    estado->addWidget(TxtFields->box(CodigoEstado));
    estado->addWidget(lblEstado);
    MSFlexGrid1 = nuevaLista(QStringLiteral("MSFlexGrid1"), Frame7->cuerpo());
    estado->addWidget(MSFlexGrid1, 1);
    connect(MSFlexGrid1, &QListWidget::itemClicked, this, [this] { MSFlexGrid1_Click(); });
    // Only Return and the keypad's Enter pick a state. Other keys return false and reach the list,
    // so the arrows move through the rows without changing the field.
    MSFlexGrid1->installEventFilter(new FiltroTeclas(MSFlexGrid1, [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
        MSFlexGrid1_Click();
        return true;
    }));

}

void FrmTimerTareas::CargaRapida() {
    DataAccess& cn = ConexionPrincipal();
    // A list whose query fails is reported; Ignore leaves it empty and loads the others.
    pasosDeLaVentana().run({
        [&] { llenar(LstCli[4], ClientesCargaRapida(cn, FechaServidor()), Letra::Normal); },
        [&] { llenar(LstCli[1], TareasCargaRapida(cn), Letra::Normal); },
        [&] {
            // Hours run from 0 to 24 inclusive, 25 rows in all.
            llenar(LstCli[2], numeros({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                        23, 24}),
                   Letra::Negrita);
        },
        [&] { llenar(LstCli[3], numeros({0, 10, 20, 30, 40, 50}), Letra::Negrita); },
        [&] { llenar(MsgCli, EstadosTarea(cn, false), Letra::Negrita); },
    });
}

// Serves all four lists, but only 4 and 1 write to a field; in the others a click just moves the
// green cell. With no current row it does nothing.
void FrmTimerTareas::LstCli_Click(int indice) {
    QListWidgetItem* item = LstCli[indice]->currentItem();
    if (!item) return;
    const QString codigo = item->data(kCodigo).toString().trimmed();
    // A list fills its own field and nothing else: the technician and the other list's field
    // stay as the user left them.
    if (indice == 4) {
        // The code goes in first because CampoValida receives the box, not the value, and so works
        // on what the box holds by then.
        pasosDeLaVentana().run({
            [&] { setTexto(Cuenta, codigo); },
            [&] { CampoValida(TxtFields->box(Cuenta)); },
        });
    } else if (indice == 1) {
        // The description is read from the catalogue with the code just picked, and replaces
        // whatever was typed there.
        pasosDeLaVentana().run({
            [&] { setTexto(IdTarea, codigo); },
            [&] { TxtDescTarea->setText(DatosTarea::DescripcionDelCatalogo(ConexionPrincipal(), codigo)); },
        });
    }
}

// Type-ahead for the quick-load lists. The result tells FiltroTeclas whether to swallow the key.
bool FrmTimerTareas::LstCli_KeyDown(int indice, QKeyEvent* tecla) {
    const QString t = tecla->text();
    // Only a single printable character that is not a space starts a search. Arrows, Enter and Esc
    // fail this test and keep their usual effect.
    if (t.size() != 1 || !t.at(0).isPrint() || t.at(0).isSpace()) return false;
    QListWidget* lista = LstCli[indice];
    QStringList filas;
    // Copied in row order, so an index found in filas is also a row of the list.
    for (int f = 0; f < lista->count(); ++f) filas << lista->item(f)->text();
    // A reference, so the assignment below updates the shared state. It may hold a row of another
    // list: after a match at row 20 of the hours, a search in the six minutes starts with 20.
    std::optional<int>& ultima = estado().UltimaFilaBuscada;
    if (const std::optional<int> r = BuscarPorInicial(filas, t.at(0), ultima)) {
        // Changes the current row without emitting itemClicked, so the field is not filled until
        // the user clicks.
        lista->setCurrentRow(*r);
        lista->scrollToItem(lista->item(*r));
        ultima = r;
    }
    // Consumed even when nothing matched; otherwise the list's own search would run on the same
    // key.
    return true;
}

void FrmTimerTareas::CargaEstados() {
    // A failure leaves the list as far as it got; the state is checked again when saved.
    DataAccess& cn = ConexionPrincipal();
    // Cleared beforehand because the query runs before llenar is entered: if it threw, the rows of
    // an earlier load would stay.
    MSFlexGrid1->clear();
    try {
        llenar(MSFlexGrid1, EstadosTarea(cn, true), Letra::Negrita);
    } catch (...) {
    }
}

// Reached by a click and by Enter. Code and description both come from the row, so no query is
// made.
void FrmTimerTareas::MSFlexGrid1_Click() {
    QListWidgetItem* item = MSFlexGrid1->currentItem();
    if (!item) return;
    setTexto(CodigoEstado, item->data(kCodigo).toString().trimmed());
    lblEstado->setText(item->data(kDescripcion).toString());
}

// Opcion indexes the table: 0 writes "10", 1 writes "1" and 2 writes "2". With any other value the
// state already in the field is checked and saved.
void FrmTimerTareas::CambiaEstadoYGraba(int Opcion) {
    static const char* const kEstados[] = {"10", "1", "2"};
    if (Opcion >= 0 && Opcion <= 2) setTexto(CodigoEstado, QString::fromLatin1(kEstados[Opcion]));
    CampoValida(TxtFields->box(CodigoEstado));
    if (hayErrorTarea_) return;
    // Saved only as Guardar saves: every field checked first, the typed description kept.
    descripcionGuardada_ = TxtDescTarea->text();
    // Kept in a variable so that the description is put back whether or not the check passes.
    const bool validos = Datosvalidos();
    TxtDescTarea->setText(descripcionGuardada_);
    descripcionGuardada_.clear();
    if (!validos) return;
    bool huboFallo = false;
    // The true makes Grabar empty the task's fields once the save has succeeded.
    Grabar(true, huboFallo);
}

// Reads its inputs and writes its results by field name. A name for which campo finds no widget
// reads as empty text and is skipped when writing.
void FrmTimerTareas::CalculaProximoMantenimiento() {
    const auto valor = [this](const char* df) {
        QWidget* w = campo(QString::fromLatin1(df));
        return w ? TextBox::text(w) : QString();
    };
    const auto poner = [this](const char* df, const QString& t) {
        if (QWidget* w = campo(QString::fromLatin1(df))) TextBox::setText(w, t);
    };
    ProximoMantenimiento r;
    // If the calculation fails, the step returns false and neither date is touched.
    if (!pasosDeLaVentana().step([&] {
            r = CalcularProximoMantenimiento(valor("HsSemanales"), valor("HsMantenimiento"),
                                             valor("FhUltimoMantenimiento"), valor("HsMantenimientoEsp"),
                                             valor("FhUltimoMantenimientoEsp"));
        }))
        return;
    if (r.sinFechaUltimo)
        Dialogs::MsgBox(QStringLiteral("debe informar la fecha de la ultima visita, o fecha inicial"),
                        Dialogs::Information | Dialogs::OKOnly, QStringLiteral("Atencion"));
    else
        poner("FhProximoMantenimiento", r.proximo);
    // Independent of the test above: the special date is written even when the normal one could
    // not be worked out, and an empty result keeps the date already there.
    if (!r.proximoEspecial.isEmpty()) poner("FhProximoMantenimientoEsp", r.proximoEspecial);
}
