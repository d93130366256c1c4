#pragma once

#include "utility/KsExport.h"

#include <QDialog>
#include <QString>

class QLabel;

// The library's About box: title, version line, copyright and, when given, an
// e-mail address and a home page that open the mail program or the browser when
// clicked. OK (also Enter and Escape) closes it.
class KSUTILITY_EXPORT KsAboutForm : public QDialog {
    Q_OBJECT
public:
    KsAboutForm(QWidget* owner, const QString& title, const QString& legalCopyright,
                const QString& versionText, const QString& email, const QString& web);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* addressLabel(const QString& objectName, const QString& text);

    QString m_email;
    QString m_web;
    QLabel* m_lblEmail = nullptr;
    QLabel* m_lblWeb = nullptr;
};
