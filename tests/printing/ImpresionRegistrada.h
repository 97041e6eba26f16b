#pragma once
#include <QMap>
#include <QSet>
#include <QStringList>

#include "printing/comprobantes/SalidaReportes.h"

// The report engine replaced by a recorder: every call the voucher printing makes, as one line
// each, for tests where only the calls matter. Report lookups answer "KEY" (and the copies set
// for the key, else "KEY" four times); a form is missing when the test says so.
class ImpresionRegistrada : public SalidaReportes {
public:
    ImpresionRegistrada() { setSalidaReportes(this); }
    ~ImpresionRegistrada() override { setSalidaReportes(nullptr); }

    QStringList llamadas;
    QMap<QString, QStringList> copias;  // by report key
    QSet<QString> faltan;               // forms that are not found
    qint16 destino = 0;

    // The prints only: "REPORT | selection | formula sets | subreports".
    QStringList impresiones() const {
        QStringList s;
        for (const QString& l : llamadas) {
            if (l.startsWith(QLatin1String("print "))) s << l.mid(6);
        }
        return s;
    }
    QString ultima(const QString& prefijo) const {
        for (qsizetype i = llamadas.size() - 1; i >= 0; --i) {
            if (llamadas[i].startsWith(prefijo)) return llamadas[i];
        }
        return QString();
    }

    qint16 Destination() const override { return destino; }
    void setDestination(qint16 d) override {
        destino = d;
        llamadas << QStringLiteral("destino %1").arg(d);
    }
    void SetFormulas(const QStringList& lista) override { llamadas << QStringLiteral("formulas ") + lista.join(QLatin1Char('#')); }
    void setPrinter(const QString& n, const QString& d, const QString& p) override {
        llamadas << QStringLiteral("impresora %1/%2/%3").arg(n, d, p);
    }
    void setPrintOption(bool o) override { llamadas << QStringLiteral("opcion %1").arg(o ? 1 : 0); }
    void PrintReport(const QString& r, const QStringList& orden, const QString& sel, const QStringList& f, const QStringList& sub) override {
        QStringList fs;
        for (const QString& x : f) {
            if (!x.isEmpty()) fs << x;
        }
        QStringList ss;
        for (const QString& x : sub) {
            if (!x.isEmpty()) ss << x;
        }
        llamadas << QStringLiteral("print %1 | %2 | %3 | %4").arg(r, sel, fs.join(QLatin1Char('#')), ss.join(QLatin1Char('#')));
        ordenes << orden.join(QLatin1Char('#'));
    }
    void ResetAfterPrint(qint16 v) override {
        destino = 0;
        llamadas << QStringLiteral("reset %1").arg(v);
    }
    QString NombreReporte(const QString& clave, const QString& estacion, QStringList* c, const QString& id) override {
        llamadas << QStringLiteral("buscar %1|%2|%3").arg(clave, estacion, id);
        if (c) *c = copias.value(clave, QStringList(4, clave));
        return clave;
    }
    bool ExisteFormulario(const QString& r) const override { return !r.trimmed().isEmpty() && !faltan.contains(r); }

    QStringList ordenes;
};
