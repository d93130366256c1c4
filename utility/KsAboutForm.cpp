#include "utility/KsAboutForm.h"

#include "utility/DialogSeam.h"
#include "utility/EMail.h"
#include "utility/InitDLL.h"
#include "utility/KsFile.h"
#include "utility/TwipsScale.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

#include <exception>

namespace {

constexpr int FormWidth = 7290; // twips
constexpr int FormHeight = 3015;
constexpr double TitlePointSize = 13.5;
constexpr int PictureSize = 48; // pixels

QLabel* namedLabel(QWidget* parent, const QString& objectName, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

KsAboutForm::KsAboutForm(QWidget* owner, const QString& title, const QString& legalCopyright,
                         const QString& versionText, const QString& email, const QString& web)
    : QDialog(owner), m_email(email), m_web(web)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(TestoLibreria(0) + title);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The fixed size is given in twips and converted with this dialog's own scale, so the box
    // keeps its proportions on screens with different pixel densities.
    setFixedSize(TwipsScale::ToPixelsX(FormWidth, this), TwipsScale::ToPixelsY(FormHeight, this));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picIcon"));
    // Without an application icon, the style's standard information icon fills the picture instead
    // of leaving it empty.
    const QIcon icon = QApplication::windowIcon().isNull()
                           ? style()->standardIcon(QStyle::SP_MessageBoxInformation)
                           : QApplication::windowIcon();
    picture->setPixmap(icon.pixmap(PictureSize, PictureSize));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    QLabel* lblTitle = namedLabel(this, QStringLiteral("lblTitle"), title);
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(TitlePointSize);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);

    auto* grid = new QGridLayout(this);
    // The picture spans rows 0 to 4 in column 0, so the text rows sit beside it in columns 1 and
    // 2.
    grid->addWidget(picture, 0, 0, 5, 1);
    grid->addWidget(lblTitle, 0, 1, 1, 2);
    grid->addWidget(namedLabel(this, QStringLiteral("lblVersion"), versionText), 1, 1, 1, 2);
    grid->addWidget(namedLabel(this, QStringLiteral("lblCopyright"), legalCopyright), 2, 1, 1, 2);
    // With an empty address no row 3 is made and m_lblEmail stays nullptr, which the event filter
    // relies on.
    if (!email.isEmpty()) {
        grid->addWidget(
            namedLabel(this, QStringLiteral("lblEmailCaption"), QStringLiteral("Email:")), 3, 1);
        m_lblEmail = addressLabel(QStringLiteral("lblEmail"), email);
        grid->addWidget(m_lblEmail, 3, 2);
    }
    if (!web.isEmpty()) {
        grid->addWidget(
            namedLabel(this, QStringLiteral("lblWebCaption"), QStringLiteral("Home Page:")), 4, 1);
        m_lblWeb = addressLabel(QStringLiteral("lblWeb"), web);
        grid->addWidget(m_lblWeb, 4, 2);
    }
    // Column 2 and the empty row 5 take the spare space, so the labels stay packed at the top left
    // and the buttons at the bottom.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(5, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    grid->addWidget(buttons, 6, 0, 1, 3);
}

QLabel* KsAboutForm::addressLabel(const QString& objectName, const QString& text)
{
    QLabel* label = namedLabel(this, objectName, text);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
    // The dialog watches the label's events itself; that is how clicks on a plain QLabel reach
    // eventFilter.
    label->installEventFilter(this);
    return label;
}

bool KsAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on one of the two address labels opens anything; every other
    // event or object goes on to QDialog's filter.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        (watched == m_lblEmail || watched == m_lblWeb)) {
        // The desktop reports a program it cannot start itself; the box stays open.
        try {
            if (watched == m_lblEmail)
                EMail::Default().SendEmail(m_email);
            else
                EMail::Default().GotoWeb(m_web);
        } catch (const std::exception&) {
        }
        // Returning true consumes the release, so the label does no further handling of the click.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The member of KsFile that shows this form.
void KsFile::ShowAboutForm(const QString& Title, const QString& LegalCopyright, int16_t Major,
                           int16_t Minor, int16_t Revision, const QString& EMail,
                           const QString& Web) const
{
    // The dialog lives on the stack and is parented to the active window, which may be null, in
    // which case it has no owner.
    KsAboutForm form(QApplication::activeWindow(), Title, LegalCopyright,
                     FormatVersion(Major, Minor, Revision), EMail, Web);
    DialogSeam::exec(&form);
}
