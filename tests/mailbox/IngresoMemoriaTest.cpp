// A large message reaching the mail station while the preview shows a page, with the real IMAP
// server and the real browser engine: what the intake reads, parses and stores is declared before
// it grows (MemoriaAjena), so the engine's memory budget charges none of it to the page shown,
// which stays on screen.
#include <gtest/gtest.h>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>

#include "fixtures/Espera.h"
#include "fixtures/EsperaVista.h"
#include "fixtures/MemoriaMotor.h"
#include "fixtures/TiempoCpu.h"
#include "mailbox/CorreoEntranteTest.h"
#include "mailbox/ingreso/TrabajoIngreso.h"
#include "mailbox/pagina/NavegadorMensaje.h"
#include "mailbox/pagina/PaginaMensaje.h"
#include "motorweb/EngineHost.h"
#include "workstation/MemoriaAjena.h"
#include "workstation/ProcStatus.h"

namespace {

constexpr qint64 kMb = 1024 * 1024;
// The program's growth the page may cause in this test: well under what the message weighs, so
// that a part of the intake's work left undeclared is charged to the page and drops it.
constexpr qint64 kCrecimientoPaginaMb = 64;
// What the program may grow over what is declared at any moment: the engine's own drawing of the
// page shown, the database's cache, the thread's stack and the allocator's rounding.
constexpr qint64 kSinDeclararMaximoMb = 24;

qint64 residente() { return ProcStatus::field(QStringLiteral("self"), "VmRSS") * 1024; }

// A message of about 40 MB: a page of 6 MB and an attachment of 24 MB (32 MB in base64).
QByteArray mensajeGrande() {
    QByteArray m =
        "From: cliente@cliente.com.ar\r\nTo: ventas@empresa.com.ar\r\nSubject: Catalogo completo\r\n"
        "Message-ID: <catalogo@cliente.com.ar>\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
        "--b\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<html><body>\r\n";
    for (int i = 0; m.size() < 6 * kMb; ++i)
        m += "<p>Art&iacute;culo " + QByteArray::number(i) + " del cat&aacute;logo</p>\r\n";
    m += "</body></html>\r\n--b\r\nContent-Type: application/octet-stream\r\n"
         "Content-Disposition: attachment; filename=\"catalogo.bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    const QByteArray base64 = QByteArray(24 * kMb, 'c').toBase64();
    for (qsizetype i = 0; i < base64.size(); i += 76) m += base64.mid(i, 76) + "\r\n";
    return m + "--b--\r\n";
}

class IngresoMemoriaTest : public CorreoEntranteTest {};

TEST_F(IngresoMemoriaTest, UnMensajeGrandeQueLlegaMientrasSeMuestraUnaPaginaSeDeclaraAntesDeCrecerYNoLaSuelta) {
    BUZON_MEMORIA_SIN_SANITIZADOR();
    const QByteArray grande = mensajeGrande();
    server.deliver(QStringLiteral("ventas"), grande, ahora.addSecs(-600));

    const QString carpeta = dir.path() + QStringLiteral("/pagina/");
    QDir().mkpath(carpeta);
    QWidget ventana;
    ventana.resize(600, 400);
    auto* previa = new NavegadorMensaje(&ventana);
    previa->resize(600, 400);
    ventana.show();
    previa->setCarpeta(carpeta);
    previa->mostrarCuerpo(PaginaMensaje::Formato::Html, QStringLiteral("<p>Hola</p>"),
                          carpeta + QStringLiteral("CRM_1.html"));
    ASSERT_TRUE(esperarPagina(previa));

    EngineHost::setPresupuestoMotor(EngineHost::kMemoriaMotor, kCrecimientoPaginaMb * kMb);
    MemoriaAjena::devolverAlSistema();
    const qint64 antes = residente();
    // Read as often as the event loop allows while the intake runs on its own thread.
    qint64 declaradaMaxima = 0;
    qint64 sinDeclarar = 0;  // the program's growth over what was declared, at its largest
    QTimer muestreo;
    muestreo.setInterval(1);
    QObject::connect(&muestreo, &QTimer::timeout, [&] {
        // What is declared is read on both sides of the program's size: the intake declares before
        // it grows and stops declaring once it freed, so the larger of the two stands for the
        // moment the size was read.
        const qint64 antesDeLeer = MemoriaAjena::total();
        const qint64 crecio = residente() - antes;
        const qint64 declarada = std::max(antesDeLeer, MemoriaAjena::total());
        declaradaMaxima = std::max(declaradaMaxima, declarada);
        sinDeclarar = std::max(sinDeclarar, crecio - declarada);
    });
    muestreo.start();

    TrabajoIngreso trabajo(ingreso, progreso);
    bool terminado = false;
    QObject::connect(&trabajo, &TrabajoIngreso::terminado, [&] { terminado = true; });
    ASSERT_TRUE(trabajo.iniciar({kVentas}, TrabajoIngreso::Modo::Desatendido));
    const bool termino = esperarQue([&] { return terminado; }, 120000 * kLentitud);
    // The budget reads the program a few times more once all is given back.
    esperarMs(3 * EngineHost::kVigilanciaMs);
    muestreo.stop();
    const QString texto = textoDe(previa);
    EngineHost::setPresupuestoMotor(EngineHost::kMemoriaMotor, EngineHost::kCrecimientoPrograma);
    std::fprintf(stderr, "mensaje de %lld MB: declarado hasta %lld MB, sin declarar hasta %lld MB\n",
                 static_cast<long long>(grande.size() / kMb), static_cast<long long>(declaradaMaxima / kMb),
                 static_cast<long long>(sinDeclarar / kMb));

    ASSERT_TRUE(termino);
    EXPECT_EQ(filas(QStringLiteral("Asunto = 'Catalogo completo'")), 1) << logBytes().toStdString();
    EXPECT_EQ(texto.trimmed().toStdString(), "Hola");
    EXPECT_GE(declaradaMaxima, grande.size());
    EXPECT_LT(sinDeclarar, kSinDeclararMaximoMb * kMb);
    EXPECT_EQ(MemoriaAjena::total(), 0);
}

}  // namespace
