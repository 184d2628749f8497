// The Verify Design Parameters dialog as the user meets it, run against each desktop front end through its
// driver.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/dialog_driver.h"
#include "desktop/dialog_resources.h"
#include "testing/recording_ui.h"

namespace tallyforge {
namespace {

using testing::Key;
using testing::RecordingUi;
using testing::VerifyDialogDriver;

// The empty-box test compares the recorded message with this whole text, so a changed full stop or
// capital fails it.
constexpr std::u16string_view kNotAnInteger = u"Please enter an integer.";

// The fields stand in the order items, versions, sets per version and items per set. Only the item
// count varies between tests; the fixed 2, 4 and 3 let a test check that the read-only counts are
// shown and returned unchanged.
DesignParams Found(std::int32_t numItems) {
    return DesignParams{numItems, 2, 4, 3};
}

// Each test starts with a dialog already open on 12 items. The recording ui outlives every dialog
// a test opens, so its messages add up across Reopen.
class VerifyDialogBehaviour : public ::testing::Test {
protected:
    VerifyDialogBehaviour() : dialog(testing::OpenVerifyDialog(ui, Found(12))) {}

    void Reopen(std::int32_t numItems) {
        // Destroys the old dialog before the next one is opened on the same ui. With the
        // assignment alone, the new dialog would be built while the old one was still alive.
        dialog.reset();
        dialog = testing::OpenVerifyDialog(ui, Found(numItems));
    }
    void TypeItems(const std::u16string& text) {
        // Without clearing first, the typed text would join the number already shown instead of
        // replacing it.
        dialog->Clear(kNumItemsId);
        dialog->Type(kNumItemsId, text);
    }

    // Must stay declared before dialog: members are built in this order, and the constructor
    // passes ui to the dialog. Destruction runs the other way, so the dialog goes first.
    RecordingUi ui;
    std::unique_ptr<VerifyDialogDriver> dialog;
};

TEST_F(VerifyDialogBehaviour, OpensWithTheCountsFoundAndOnlyTheItemsEditable) {
    EXPECT_EQ(dialog->Title(), u"Verify Design Parameters");
    EXPECT_FALSE(dialog->HasCloseBox());
    EXPECT_TRUE(dialog->IsDefaultButton(kOkId));
    EXPECT_FALSE(dialog->IsDefaultButton(kCancelId));
    struct Case {
        int id;
        std::u16string_view text;
        bool readOnly;
    };
    const Case cases[] = {
        {kNumItemsId, u"12", false},
        {kNumVersionsId, u"2", true},
        {kNumSetsPerVersionId, u"4", true},
        {kNumItemsPerSetId, u"3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(dialog->Text(c.id), c.text);
        EXPECT_EQ(dialog->IsReadOnly(c.id), c.readOnly);
    }
}

TEST_F(VerifyDialogBehaviour, FocusStartsOnOkAndTabVisitsTheBoxesThenCancel) {
    EXPECT_EQ(dialog->FocusedId(), kOkId);
    // The list starts one Tab after OK and ends with OK again, which shows that the focus wraps
    // round.
    for (const int id : {kNumItemsId, kNumVersionsId, kNumSetsPerVersionId, kNumItemsPerSetId, kCancelId, kOkId}) {
        dialog->Press(0, Key::Tab);
        EXPECT_EQ(dialog->FocusedId(), id);
    }
}

TEST_F(VerifyDialogBehaviour, ArrowsStepWithinTheFoundNumberAndOneThousand) {
    struct Case {
        std::int32_t found;
        const char* presses;  // u up, d down
        std::u16string_view shown;
    };
    // The first number found is one end of the range and 1000 the other. From 12, "uud" gives 13,
    // 14, 13, while "d" stays at 12. From 1200 the range runs backwards: up moves towards 1000 and
    // gives 1199, and down has nowhere to go.
    const Case cases[] = {
        {12, "u", u"13"},     {12, "d", u"12"},     {12, "uud", u"13"},     {999, "uu", u"1000"}, {1000, "u", u"1000"},
        {1000, "d", u"1000"}, {1200, "u", u"1199"}, {1200, "uud", u"1199"}, {1200, "d", u"1200"}, {0, "u", u"1"},
    };
    // Keys and spin arrows go through the same table, so the two ways of stepping must agree on
    // every case.
    for (const bool byKey : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.found << " " << c.presses << (byKey ? " keys" : " arrows"));
            // A fresh dialog puts the arrows back at the found number; otherwise each case would
            // start from where the last one stopped.
            Reopen(c.found);
            for (const char* p = c.presses; *p != '\0'; ++p) {
                if (byKey) {
                    dialog->Press(kNumItemsId, *p == 'u' ? Key::Up : Key::Down);
                } else {
                    dialog->ClickSpin(*p == 'u');
                }
            }
            EXPECT_EQ(dialog->Text(kNumItemsId), c.shown);
        }
    }
}

// The arrows go on from a typed number that lies in their range, and from their own position when it does
// not.
TEST_F(VerifyDialogBehaviour, ArrowsGoOnFromATypedNumberInTheirRange) {
    struct Case {
        const char* name;
        std::u16string_view typed;
        bool up;
        std::u16string_view shown;
    };
    // With 12 found the arrows cover 12 to 1000. 500 lies inside, so up gives 501. 1500 and 5 lie
    // outside, so the step starts from the arrows' own position, 12, and gives 13.
    const Case cases[] = {
        {"500 up", u"500", true, u"501"},
        {"500 down", u"500", false, u"499"},
        {"1500 up", u"1500", true, u"13"},
        {"5 up", u"5", true, u"13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen(12);
        TypeItems(std::u16string(c.typed));
        dialog->ClickSpin(c.up);
        EXPECT_EQ(dialog->Text(kNumItemsId), c.shown);
    }
}

TEST_F(VerifyDialogBehaviour, TypedNumberIsNotHeldToTheArrowsRange) {
    TypeItems(u"1500");
    dialog->Click(kOkId);
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_TRUE(dialog->Confirmed());
    EXPECT_EQ(dialog->Params().numItems, 1500);
    // The three read-only counts come back as they went in.
    EXPECT_EQ(dialog->Params().numVersions, 2);
    EXPECT_EQ(dialog->Params().numSetsPerVersion, 4);
    EXPECT_EQ(dialog->Params().numItemsPerSet, 3);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(VerifyDialogBehaviour, EnterAcceptsANumberBelowTheOneFound) {
    TypeItems(u"5");
    dialog->Press(kNumItemsId, Key::Enter);  // Enter presses OK
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_TRUE(dialog->Confirmed());
    EXPECT_EQ(dialog->Params().numItems, 5);
}

TEST_F(VerifyDialogBehaviour, ItemsBoxTakesDigitsOnly) {
    // Each character is judged by itself, not the text as a whole: the minus, the letters and the
    // space drop out, and the 2 and 0 around them join to 20.
    TypeItems(u"-2a0 x");
    EXPECT_EQ(dialog->Text(kNumItemsId), u"20");
}

TEST_F(VerifyDialogBehaviour, EmptyItemsBoxAsksForAnIntegerAndStaysOpen) {
    dialog->Clear(kNumItemsId);
    dialog->Click(kOkId);  // the click takes the focus to OK, and the report brings it back to the box
    EXPECT_EQ(ui.messages, std::vector<std::u16string>{std::u16string(kNotAnInteger)});
    EXPECT_TRUE(dialog->IsOpen());
    EXPECT_EQ(dialog->FocusedId(), kNumItemsId);
    // A refused OK leaves the parameters at the value the dialog was opened with.
    EXPECT_EQ(dialog->Params().numItems, 12);

    // The box is still empty after the report, so 7 is the whole text and the same dialog can now
    // be confirmed.
    dialog->Type(kNumItemsId, u"7");
    dialog->Click(kOkId);
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_TRUE(dialog->Confirmed());
    EXPECT_EQ(dialog->Params().numItems, 7);
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(VerifyDialogBehaviour, CancelAndEscapeCloseWithoutReadingTheBoxes) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*close)(VerifyDialogDriver&);
    };
    const Case cases[] = {
        {"Cancel", [](VerifyDialogDriver& d) { d.Click(kCancelId); }},
        {"Escape", [](VerifyDialogDriver& d) { d.Press(kNumItemsId, Key::Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen(12);
        // 99 differs from the 12 found, so a dialog that read the box on closing would show it in
        // Params.
        TypeItems(u"99");
        c.close(*dialog);
        EXPECT_FALSE(dialog->IsOpen());
        EXPECT_FALSE(dialog->Confirmed());
        EXPECT_EQ(dialog->Params().numItems, 12);
    }
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace tallyforge
