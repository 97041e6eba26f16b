#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

// The column chooser of the data grid: a small borderless window listing the query's columns
// to tick and reorder. The grid fills gCampos, gCamposSel and gOrdinalSel, shows it modal, and
// reads Cancelar, gCamposSel, gOrdinalSel and gCamposOrden once it has hidden itself; each
// choice uses a new window.
class FrmCampos : public QDialog {
    Q_OBJECT
public:
    explicit FrmCampos(QWidget* parent = nullptr);

    QString gCampos;
    QString gCamposSel;
    QString gOrdinalSel;
    QString gCamposOrden;
    bool Cancelar = false;

    // Fills the list from the public variables, then shows the window modal until it hides.
    void Mostrar();
    void Form_Load();

    void CmdAplica_Click();
    void CmdAll_Click();
    void ImgSube_Click();
    void ImgBaja_Click();
    void ImgCancelar_Click();

    QLabel* lblTitulo = nullptr;
    QLabel* lblAyuda = nullptr;
    QToolButton* ImgCancelar = nullptr;
    QListWidget* LstLista = nullptr;
    QToolButton* ImgSube = nullptr;
    QToolButton* ImgBaja = nullptr;
    QPushButton* CmdAll = nullptr;
    QPushButton* CmdAplica = nullptr;

    // Escape closes the window as the close image does.
    void reject() override;

private:
    void mover(int paso);
    QString CampoClave;
};
