// The grid's own spreadsheet export: the query export with the grid's comparisons and widths,
// its progress drawn in the message box of the filter bar.
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "grid/KvDbGrid.h"
#include "grid/export/ExportarConsulta.h"
#include "workstation/Workstation.h"

namespace {

// The customer-master and schedule programs of the suite.
const char* const kProgramasConExportacionPropia[] = {"clientes", "agenda"};

}  // namespace

bool KvDbGrid::ExportaConLaGrilla(const QString& programa) {
    for (const char* p : kProgramasConExportacionPropia)
        if (programa.compare(QLatin1String(p), Qt::CaseInsensitive) == 0) return true;
    return false;
}

void KvDbGrid::ProgressBar(QLabel* picture, double percent, const QColor& color, const QString& mensaje) {
    if (!picture) return;
    const QString texto = mensaje + QLatin1Char(' ') +
                          (std::lround(percent) == 0 ? QString() : QString::number(std::lround(percent))) + QLatin1Char('%');
    QPixmap lienzo(picture->size().expandedTo(QSize(1, 1)));
    lienzo.fill(Qt::white);
    QPainter p(&lienzo);
    p.fillRect(QRectF(0, 0, lienzo.width() * std::clamp(percent, 0.0, 100.0) / 100.0, lienzo.height()), color);
    // The text inverts what it covers, so it reads over the bar and beside it alike.
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    p.setFont(picture->font());
    p.setPen(Qt::white);
    p.drawText(lienzo.rect(), Qt::AlignCenter, texto);
    p.end();
    picture->setPixmap(lienzo);
    picture->setToolTip(texto);
    picture->repaint();
}

bool KvDbGrid::ExportarExcelPorRS(const QString& sql, bool preview, const QString& titulo, const QString& subtitulo,
                                  const QString& nombre, QLabel* picMsg, int /*cantHojas*/, const QString& camposTotaliza) {
    OpcionesExportacion o;
    o.sql = sql;
    o.titulo = titulo;
    o.subtitulo = subtitulo;
    o.camposTotaliza = camposTotaliza;
    o.fecha = QDate::currentDate();
    o.ignorarMayusculas = true;
    o.aplicarUltimoAncho = true;
    o.total = TotalRegistros;
    const bool abrir = preview || nombre.isEmpty();
    o.destino = preview || nombre.isEmpty() ? LibroTemporal() : nombre;
    const QColor rojo(255, 0, 0);
    bool mostrado = false;
    qint64 cuenta = 0;
    auto avance = [&](qint64 posicion) {
        return cuenta > 0 ? static_cast<double>(static_cast<qint32>(posicion * 100)) / static_cast<double>(cuenta) : 0.0;
    };
    o.progreso = [&](qint64 hechos, qint64 total) {
        if (!mostrado) {
            // The first record: the export has rows, so its controls show.
            mostrado = true;
            cuenta = total;
            CmdCancel->show();
            Pbar->hide();
            if (picMsg) picMsg->show();
        }
        if (CargaCancelada) {
            ProgressBar(picMsg, avance(hechos), rojo, titulo + QStringLiteral(" *** CANCELADO *** "));
            return true;
        }
        // The box is redrawn and the cancel button answers every few hundred rows, and at the end.
        if (hechos % 256 == 0 || hechos == total) {
            const qint64 posicion = total > 0 ? std::min(hechos + 1, total) : hechos + 1;
            ProgressBar(picMsg, avance(posicion), rojo,
                        titulo + QStringLiteral(" Leidos: %1 DE %2 Avance: ").arg(posicion).arg(total));
            QCoreApplication::processEvents();
        }
        return CargaCancelada;
    };
    QString error;
    const ResultadoExportacion r = ExportarConsulta(ConexionPrincipal(), o, &error);
    CmdCancel->hide();
    // A cancelled export leaves its box saying so.
    if (picMsg && r != ResultadoExportacion::Cancelada) picMsg->hide();
    if (r != ResultadoExportacion::Completa) return false;
    UltimoLibro = o.destino;
    if (abrir) Workstation::ShellOpen(o.destino);
    return true;
}
