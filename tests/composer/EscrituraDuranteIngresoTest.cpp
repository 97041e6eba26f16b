// The mail station's intake stores each batch on a connection of its own, holding the write lock
// while it does. What the user writes meanwhile on the session's connection ("Borrar Mensaje",
// the record of a sent reply: each reads, then writes) waits for the batch and is stored; the
// database is never "ocupada" for it.
#include <gtest/gtest.h>
#include <QTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "composer/MovimientoRespuesta.h"
#include "core/MostrarError.h"
#include "dataaccess/Transaction.h"
#include "dialogs/StepRunner.h"
#include "fixtures/Espera.h"
#include "fixtures/SesionDatabaseTest.h"
#include "mailbox/DatosHistorico.h"

namespace {

// One batch of the intake: on its own thread and connection it takes the write lock as the
// intake does, writes its row, keeps the lock a while (the batch's other rows, its files) and
// commits.
class TandaDelIngreso {
public:
    TandaDelIngreso(const QString& base, const QString& uidl)
        : hilo_([this, base, uidl] {
              DataAccess db;
              db.Database = base;
              db.User = base;
              db.CreateIfMissing = false;
              try {
                  if (!db.Connect()) throw std::runtime_error(db.ConnectFailure().toStdString());
                  Transaction tanda(db, [] { return true; });
                  db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, CuentaEmail, Tipo, Asunto) VALUES (?, "
                                        "'ventas@empresa.com.ar', 'R', 'del ingreso')"),
                         {uidl});
                  tomada_ = true;
                  std::this_thread::sleep_for(std::chrono::milliseconds(400));
                  tanda.commit();
                  guardada_ = true;
              } catch (const std::exception& e) {
                  falla_ = e.what();
              }
              tomada_ = true;
          }) {}
    ~TandaDelIngreso() { terminar(); }

    bool tomada() const { return tomada_; }
    void terminar() {
        if (hilo_.joinable()) hilo_.join();
    }
    bool guardada() const { return guardada_; }
    const std::string& falla() const { return falla_; }

private:
    std::atomic<bool> tomada_{false};
    std::atomic<bool> guardada_{false};
    std::string falla_;
    std::thread hilo_;  // last: it starts once the flags exist
};

class EscrituraDuranteIngresoTest : public SesionDatabaseTest {};

TEST_F(EscrituraDuranteIngresoTest,
       BorrarUnMensajeYRegistrarUnaRespuestaEsperanLaTandaDelIngresoSinQueLaBaseEsteOcupada) {
    seed(
        QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, CuentaEmail, Tipo, Asunto, IdConversacion, FechaHora) VALUES "
                       "('u1', 'ventas@empresa.com.ar', 'R', 'Consulta', 'c1', '2024-06-10 09:00:00'), "
                       "('u2', 'ventas@empresa.com.ar', 'R', 'Pedido', 'c2', '2024-06-10 09:01:00')"));
    struct Caso {
        const char* nombre;
        std::function<void()> escribir;  // what the window does, under the error contract it uses
        QString hecho;                   // counts 1 once it is stored
    };
    const Caso casos[] = {
        {"Borrar Mensaje",
         [] {
             EXPECT_EQ(DatosHistorico::eliminarMensaje({0, QStringLiteral("u1"), QString()}),
                       ComandosLista::ResultadoBorrado::Borrado);
         },
         QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE UIDL = 'u1' AND Eliminado = 1")},
        {"registro de la respuesta",
         [] {
             MovimientoRespuesta{QStringLiteral("ana"),
                                 QStringLiteral("u2"),
                                 QStringLiteral("ventas@empresa.com.ar"),
                                 QStringLiteral("<p>Gracias</p>"),
                                 {},
                                 QString(),
                                 QStringLiteral("ventas@empresa.com.ar"),
                                 QStringLiteral("cliente@example.com"),
                                 QStringLiteral("Re: Pedido")}
                 .grabar();
         },
         QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE Tipo = 'E' AND IdConversacion = 'c2' AND "
                        "EXISTS (SELECT 1 FROM V_MA_EMAILMOV WHERE UIDL = 'u2' AND ContestadoPor = 'ana')")},
    };
    int tanda = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TandaDelIngreso ingreso(name, QStringLiteral("r%1").arg(++tanda));
        ASSERT_TRUE(esperarQue([&] { return ingreso.tomada(); }, 30000));
        ASSERT_EQ(ingreso.falla(), std::string());
        // A failure here would be the box the user sees.
        EXPECT_TRUE(StepRunner(QStringLiteral("prueba"), mostrarErrorReporter()).step(c.escribir));
        ingreso.terminar();
        EXPECT_TRUE(ingreso.guardada()) << ingreso.falla();
        EXPECT_EQ(scalar(c.hecho).toInt(), 1);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE Asunto = 'del ingreso'")).toInt(), 2);
    EXPECT_TRUE(answers.shown().empty()) << "no box: " << answers.shown().front().text.toStdString();
}

}  // namespace
