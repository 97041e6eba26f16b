#pragma once
#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "fixtures/DovecotServer.h"
#include "workstation/Clock.h"

// What a bench of the mail intake reads from: a data folder of its own, dovecot with the user
// "ventas" (password "clave-bench") behind the account ventas@empresa.com.ar, whose settings
// are saved, the main connection open on the database "bench", and the clock at 23:30 of
// `hoy`, so the mail delivered that day is what the intake reads. `listo` is false, after
// saying why, when any of it failed.
struct BancoIngreso {
    BancoIngreso() {
        qputenv("BUZON_DATOS", (dir.path() + QStringLiteral("/datos")).toUtf8());
        QDir().mkpath(dir.path() + QStringLiteral("/datos"));
        server.addUser(QStringLiteral("ventas"), QStringLiteral("clave-bench"));
        if (!server.start()) {
            std::fprintf(stderr, "dovecot did not start: %s\n", qPrintable(server.failure()));
            return;
        }
        Clock::setFixed(QDateTime(hoy, QTime(23, 30)));
        db.Database = QStringLiteral("bench");
        if (!db.Connect() || server.account(cuenta, QStringLiteral("ventas")).save().number != 0) {
            std::fprintf(stderr, "no se pudo preparar la base o la cuenta\n");
            return;
        }
        Sesion::instance().UsuarioLogeado = QStringLiteral("BENCH");
        listo = true;
    }

    QTemporaryDir dir;
    DovecotServer server{dir.path() + QStringLiteral("/imap")};
    DataAccess& db = Sesion::instance().ConexionPrincipal();
    const QDate hoy{2026, 3, 2};
    const QString cuenta = QStringLiteral("ventas@empresa.com.ar");
    bool listo = false;
};
