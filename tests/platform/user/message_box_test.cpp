// Message boxes: the test responder and the real modal box.
#include "user_fixture.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

namespace plat {
namespace {

using testing_support::WindowTest;

class UserMessageBox : public WindowTest {};

TEST_F(UserMessageBox, AResponderSeesTheBoxAndItsAnswerIsReturned) {
    const HWND owner = MakeWindow();
    HWND seenOwner;
    std::string seenText;
    std::string seenCaption;
    UINT seenType = 0;
    SetMessageBoxResponder([&](HWND o, const std::string& text, const std::string& caption, UINT type) {
        seenOwner = o;
        seenText = text;
        seenCaption = caption;
        seenType = type;
        return IDNO;
    });
    EXPECT_EQ(MessageBox(owner, "Please select a font size", "Alert", MB_ICONEXCLAMATION | MB_YESNO), IDNO);
    EXPECT_EQ(seenOwner, owner);
    EXPECT_EQ(seenText, "Please select a font size");
    EXPECT_EQ(seenCaption, "Alert");
    EXPECT_EQ(seenType, MB_ICONEXCLAMATION | MB_YESNO);
}

struct BoxCase {
    UINT type;
    QMessageBox::StandardButton press;
    int answer;
    QMessageBox::Icon icon;
};

TEST_F(UserMessageBox, TheRealBoxShowsCaptionTextIconAndButtonsAndAnswersThePressedOne) {
    const HWND owner = MakeWindow();
    ShowWindow(owner, SW_SHOW);
    const BoxCase cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, QMessageBox::Ok, IDOK, QMessageBox::Warning},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::No, IDNO, QMessageBox::Question},
        {MB_OKCANCEL | MB_ICONHAND, QMessageBox::Cancel, IDCANCEL, QMessageBox::Critical},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.answer);
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool ownerEnabled = true;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            ownerEnabled = IsWindowEnabled(owner) != FALSE;
            box->button(c.press)->click();
        });
        EXPECT_EQ(MessageBox(owner, "Printer Initialization Failed", "Error", c.type), c.answer);
        EXPECT_EQ(caption, QStringLiteral("Error"));
        EXPECT_EQ(text, QStringLiteral("Printer Initialization Failed"));
        EXPECT_EQ(icon, c.icon);
        EXPECT_FALSE(ownerEnabled) << "the owner waits while the box is up";
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

}  // namespace
}  // namespace plat
