/*
 * Builds the bar's labels and later fills them, with the object names as the only link between the
 * two steps: no pointer is kept, and each write looks its label up by key. The panels must be
 * created first, since a write to a key without a label does nothing. The text of SERVER doubles
 * as the mark that the session's data is already shown, so later calls stop after the message.
 */
#include "core_ui/BarraEstado.h"

#include <QLabel>
#include <QStatusBar>

#include "core/CajaActual.h"
#include "core/Programa.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/StepRunner.h"
#include "workstation/Clock.h"

void CrearPanelesBarraEstado(QStatusBar* barra) {
    struct Panel {
        const char* clave;
        int estiramiento;
    };
    static const Panel paneles[] = {{"VERSION", 5}, {"SERVER", 15}, {"BASEDEDATOS", 15}, {"USUARIO", 15},
                                    {"CAJA", 10},   {"", 10},        {"MENSAJE", 30}};
    for (const Panel& p : paneles) {
        auto* label = new QLabel(barra);
        label->setObjectName(QString::fromLatin1(p.clave));
        label->setFrameShape(QFrame::StyledPanel);
        // Each panel is at least as wide as its text; the message panel alone gives way when
        // the window is narrow (its text is in its tooltip too).
        if (qstrcmp(p.clave, "MENSAJE") == 0) label->setMinimumWidth(1);
        // The empty key is the date panel. Its text is set once here; MostrarBarraEstado does not
        // refresh it.
        if (*p.clave == '\0') label->setText(Clock::now().toString(QStringLiteral("dd/MM/yyyy")));
        barra->addWidget(label, p.estiramiento);
    }
}

QLabel* PanelBarraEstado(QStatusBar* barra, const QString& clave) {
    return barra ? barra->findChild<QLabel*>(clave, Qt::FindDirectChildrenOnly) : nullptr;
}

void MostrarBarraEstado(QStatusBar* barra, const QString& mensaje) {
    if (!barra) return;
    auto poner = [barra](const char* clave, const QString& texto, bool conTooltip) {
        if (QLabel* panel = PanelBarraEstado(barra, QString::fromLatin1(clave))) {
            // Plain text keeps a message holding something like "<b>" from being read as markup.
            panel->setTextFormat(Qt::PlainText);
            panel->setText(texto);
            if (conTooltip) panel->setToolTip(texto);
        }
    };
    poner("MENSAJE", mensaje, true);
    const QLabel* servidor = PanelBarraEstado(barra, QStringLiteral("SERVER"));
    // The "Srv: " prefix makes this text non-empty even when the server name is empty, so the fill
    // is not repeated.
    if (servidor && !servidor->text().isEmpty()) return;

    Sesion& s = Sesion::instance();
    const DataAccess& db = ConexionPrincipal();
    // Each panel is a step of its own, so a failure in one still lets the following ones run.
    const StepRunner runner(QStringLiteral("MostrarBarraEstado"), [](const ErrorInfo&, int, const QString&) { return Dialogs::Ignore; });
    runner.run({
        [&] { poner("SERVER", QStringLiteral("Srv: ") + db.Server, true); },
        [&] {
            poner("USUARIO", QStringLiteral("Uid: ") + (s.UsuarioLogeado.isEmpty() ? db.User : s.UsuarioLogeado), true);
        },
        [&] { poner("BASEDEDATOS", QStringLiteral("Db: ") + db.Database, true); },
        [&] {
            // The default goes into the session itself, so it must come before the CAJA panel
            // reads it.
            if (s.CajaActual.isEmpty()) s.CajaActual = QStringLiteral("1");
            RegistrarCaja(s.CajaActual);
        },
        // A box that could not be added still shows its number.
        [&] { poner("CAJA", s.CajaActual + QStringLiteral(" ") + DescripcionCaja(s.CajaActual), true); },
        [&] { poner("VERSION", QStringLiteral("V.") + VersionPrograma(), false); },
    });
}
