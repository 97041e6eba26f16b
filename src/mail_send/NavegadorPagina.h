#pragma once
#include <QTextBrowser>

// The browser pane of a page to check before sending: the page shown as the file says, its
// colours in the form Qt reads (the file keeps its own bytes; it is what is mailed).
class NavegadorPagina : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
};
