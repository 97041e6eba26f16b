// Address completion of the composer with 50,000 contacts: the list under "Para" after one
// keystroke ("m", about a fifth of the names), against a plain loop over the same names and
// addresses in memory that fills a list of the same kind with a case-ignoring prefix test, in
// the same run, rounds alternated. The completion must stay within 1.5 times the loop.
// Run by hand: build/bench/completado_direcciones [rounds]
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <cstdio>

#include "BenchSesion.h"
#include "BenchSupport.h"
#include "composer/FrmEnviarAlternativo.h"
#include "dataaccess/Transaction.h"
#include "fields/TextBoxArray.h"
#include "workstation/Locale.h"

namespace {

constexpr int kContactos = 50000;

void llenar(DataAccess& db) {
    const char* nombres[] = {"Ana", "Bruno", "Carla", "Diego", "Elena", "Mario", "Marta", "Nora", "Pablo", "Sofía"};
    const char* apellidos[] = {"Gómez", "Pérez", "López", "Martínez", "Díaz", "Romero", "Sosa", "Álvarez"};
    Transaction guard(db);
    for (int i = 0; i < kContactos; ++i) {
        const QString nombre = QStringLiteral("%1 %2 %3")
                                   .arg(QString::fromUtf8(nombres[(i * 7) % 10]), QString::fromUtf8(apellidos[(i * 3) % 8]))
                                   .arg(i);
        db.Run(QStringLiteral("INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido, email) VALUES (?, ?, ?)"),
               {i + 1, i % 5 == 0 ? nombre.toLower() : nombre, QStringLiteral("contacto%1@example.com").arg(i)});
    }
    guard.commit();
}

// The reference: the same names, a prefix test ignoring case, the same kind of entries.
double bucle(const QList<FrmEnviarAlternativo::Contacto>& contactos, QListWidget& lista, const QString& tecleado) {
    lista.clear();
    return elapsedMs([&] {
        lista.setUpdatesEnabled(false);
        for (const auto& c : contactos) {
            if (!c.nombre.startsWith(tecleado, Qt::CaseInsensitive)) continue;
            auto* item = new QListWidgetItem(c.nombre);
            item->setData(Qt::UserRole, c.email);
            lista.addItem(item);
        }
        lista.setUpdatesEnabled(true);
        lista.show();
    });
}

double completado(FrmEnviarAlternativo& w, const QString& tecleado) {
    w.TxtFields->setText(1, QString());
    return elapsedMs([&] { w.TxtFields->setText(1, tecleado); });
}

}  // namespace

int main(int argc, char** argv) {
    EntornoBench entorno;
    QApplication app(argc, argv);
    ProgramLocale::apply();
    const int rondas = rondasPedidas(argc, argv, 9);
    DataAccess* db = abrirBaseBench(QStringLiteral("bench_completado"));
    if (!db) return 1;
    llenar(*db);

    FrmEnviarAlternativo* w = FrmEnviarAlternativo::instance();
    w->show();
    QListWidget referencia;
    const QString tecleado = QStringLiteral("m");
    std::vector<double> cocientes;
    double mejorRef = 1e18, mejorCompletado = 1e18;
    bucle(w->contactos(), referencia, tecleado);
    completado(*w, tecleado);
    for (int r = 0; r < rondas; ++r) {
        const double ref = bucle(w->contactos(), referencia, tecleado);
        const double t = completado(*w, tecleado);
        cocientes.push_back(t / ref);
        mejorRef = std::min(mejorRef, ref);
        mejorCompletado = std::min(mejorCompletado, t);
    }
    const int entradas = w->List3->count();
    std::printf("completado de direcciones: %d contactos, \"%s\" lista %d\n", static_cast<int>(w->contactos().size()),
                qPrintable(tecleado), entradas);
    std::printf("  bucle simple en memoria: %.2f ms (mejor)\n", mejorRef);
    std::printf("  lista tras una tecla:    %.2f ms (mejor)\n", mejorCompletado);
    const double cociente = median(cocientes);
    std::printf("  cociente completado/bucle: %.2f (mediana de %d rondas; límite 1.5)\n", cociente, rondas);
    const bool igual = entradas == referencia.count();
    FrmEnviarAlternativo::descargar();
    return igual && cociente <= 1.5 ? 0 : 2;
}
