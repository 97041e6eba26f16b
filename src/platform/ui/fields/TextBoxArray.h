#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// A control array of text boxes bound by field name, as the suite's data-entry windows have
// (`TxtFields`): each box has an index, the name of the column it shows (its data field) and a
// tag (the lookup or key filter it takes). The array reports, by index, a box getting the
// focus, a key going down in it and a character typed into it, so that a window handles the
// whole array in one place.
class TextBoxArray : public QObject {
    Q_OBJECT
public:
    // `name` gives the boxes their object names: name + "_" + index ("TxtFields_0").
    explicit TextBoxArray(const QString& name, QObject* parent = nullptr);

    // Adds a box (QLineEdit, QPlainTextEdit or QTextEdit) at the next index; returns the index.
    int add(QWidget* box, const QString& dataField, const QString& tag = QString());

    int count() const { return static_cast<int>(boxes_.size()); }
    QWidget* box(int index) const;
    int indexOf(const QObject* box) const;
    QString dataField(int index) const;
    QString tag(int index) const;
    void setTag(int index, const QString& tag);
    QString text(int index) const;
    void setText(int index, const QString& text);

Q_SIGNALS:
    void gotFocus(int index);
    // A key went down in box `index`; a handler sets *keyCode to 0 to keep it from the box.
    void keyDown(int index, int* keyCode, Qt::KeyboardModifiers modifiers);
    // A character is being typed into box `index`; a handler may change it, or make it null to
    // drop it.
    void keyPress(int index, QChar* character);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString name_;
    QList<QPointer<QWidget>> boxes_;
};
