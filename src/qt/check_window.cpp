/*
 * Shows a check's listing as a table with a detail label, a summary and a row of buttons. The
 * constructor builds it all, and from then on signals drive the window: a change of the current
 * row refills the label, and the buttons copy, save or close. The widgets hold their own copies of
 * the listing's texts.
 */
#include "qt/check_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/messages.h"

namespace tallyforge {

namespace {

QString Text(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// A missing number gives a blank cell, so that it cannot be taken for a 0.
QString Number(const std::optional<std::int32_t>& value) {
    return value ? QString::number(*value) : QString();
}

}  // namespace

CheckWindow::CheckWindow(const CheckListing& listing, std::function<void()> save, QWidget* parent) : QDialog(parent) {
    setWindowTitle(Text(messages::kCheckWindowTitle));
    setSizeGripEnabled(true);

    auto* list = new QTreeWidget(this);
    list->setObjectName(kListName);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    QStringList headings;
    for (const std::u16string_view column : messages::kCheckColumns) {
        headings << Text(column);
    }
    list->setHeaderLabels(headings);
    QList<QTreeWidgetItem*> items;
    for (const CheckListingRow& row : listing.rows) {
        auto* item = new QTreeWidgetItem(
            QStringList{QString::fromStdU16String(row.severity), Number(row.line), Number(row.respondent),
                        Number(row.set), QString::fromStdU16String(row.kind), QString::fromStdU16String(row.message)});
        // Columns 1 to 3 are the line, respondent and set numbers; right alignment puts their
        // digits under each other.
        for (const int numeric : {1, 2, 3}) {
            item->setTextAlignment(numeric, Qt::AlignRight | Qt::AlignVCenter);
        }
        // Column 5 is the message, which may be cut off in the list, so hovering shows it whole.
        item->setToolTip(5, item->text(5));
        items.append(item);
    }
    list->addTopLevelItems(items);
    // This measures the cells, so it must follow the adding of the items. The message column is
    // left out: as the last one it takes the remaining width.
    for (int column = 0; column < 5; ++column) {
        list->resizeColumnToContents(column);
    }
    // The chosen row's message in full under the list: a long one, such as a hint, does not fit its column.
    auto* detail = new QLabel(this);
    detail->setObjectName(kDetailName);
    detail->setWordWrap(true);
    // A message with angle brackets is shown as written and not read as markup.
    detail->setTextFormat(Qt::PlainText);
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // There may be no current row, and then the label is emptied.
    connect(list, &QTreeWidget::currentItemChanged, detail, [detail](const QTreeWidgetItem* current) {
        detail->setText(current != nullptr ? current->text(5) : QString());
    });
    // Done after the connection above, so that the first row's message appears at once; an empty
    // listing leaves the label blank.
    if (!items.isEmpty()) {
        list->setCurrentItem(items.constFirst());
    }

    auto* summary = new QPlainTextEdit(QString::fromStdU16String(listing.summary), this);
    summary->setObjectName(kSummaryName);
    summary->setReadOnly(true);
    summary->setLineWrapMode(QPlainTextEdit::NoWrap);
    // About eight lines high at most; a longer summary scrolls.
    summary->setMaximumHeight(summary->fontMetrics().lineSpacing() * 8);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* copy = buttons->addButton(Text(messages::kCheckCopyButton), QDialogButtonBox::ActionRole);
    copy->setObjectName(kCopyName);
    QPushButton* saveButton = buttons->addButton(Text(messages::kCheckSaveButton), QDialogButtonBox::ActionRole);
    saveButton->setObjectName(kSaveName);
    QPushButton* close = buttons->addButton(Text(messages::kCheckCloseButton), QDialogButtonBox::RejectRole);
    close->setObjectName(kCloseName);
    close->setDefault(true);
    connect(copy, &QPushButton::clicked, this,
            [text = QString::fromStdU16String(listing.text)] { QApplication::clipboard()->setText(text); });
    connect(saveButton, &QPushButton::clicked, this, [save = std::move(save)] { save(); });
    // Close has the reject role, so clicking it makes the button box emit rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list, 1);
    layout->addWidget(detail);
    layout->addWidget(summary);
    layout->addWidget(buttons);
    resize(1000, 520);
}

}  // namespace tallyforge
