/*
 * Builds the search bar and turns the state of its fields into an SQuery when asked. Choices in
 * the search lists emit `changed` at once, while typing goes through a timer that Flush can cut
 * short and Clear cancels. SetLanguages refills three of the lists, and Query and the translation
 * choice turn list positions back into entries of `languages`, so the fixed entries and the
 * offsets must change together.
 */
#include "FindBar.h"
#include "Tints.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

// The fixed choices before the languages.
const QStringList kFields{QStringLiteral("Всё"), QStringLiteral("ID"), QStringLiteral("Комментарий")};
const QString kAllStrings = QStringLiteral("все строки");
const QString kAllLanguages = QStringLiteral("все языки");

} // namespace

CFindBar::CFindBar(QWidget* parent)
    : QWidget(parent)
    , text(new QLineEdit)
    , pattern(new QCheckBox(QStringLiteral(".*")))
    , field(new QComboBox)
    , scope(new QComboBox)
    , untranslated(new QComboBox)
    , translation(new QComboBox)
    , status(new QLabel)
    , pause(new QTimer(this))
{
    // Named for tests and for style sheets.
    text->setObjectName(QStringLiteral("findText"));
    pattern->setObjectName(QStringLiteral("findPattern"));
    field->setObjectName(QStringLiteral("findField"));
    scope->setObjectName(QStringLiteral("findScope"));
    untranslated->setObjectName(QStringLiteral("findUntranslated"));
    translation->setObjectName(QStringLiteral("findTranslation"));
    translation->setAccessibleName(QStringLiteral("Перевод на язык"));
    translation->setToolTip(QStringLiteral("Таблица всех языков или перевод на один язык: образец, перевод и его состояние"));
    status->setObjectName(QStringLiteral("findStatus"));
    text->setPlaceholderText(QStringLiteral("Найти (Ctrl+F)"));
    text->setAccessibleName(QStringLiteral("Найти"));
    field->setAccessibleName(QStringLiteral("Где искать"));
    scope->setAccessibleName(QStringLiteral("В какой группе"));
    untranslated->setAccessibleName(QStringLiteral("Какие строки"));
    pattern->setAccessibleName(QStringLiteral("Регулярное выражение"));
    text->setClearButtonEnabled(true);
    text->setToolTip(QStringLiteral("Ищет без учёта регистра; Escape очищает поиск"));
    text->installEventFilter(this);
    pattern->setToolTip(QStringLiteral("Регулярное выражение (QRegularExpression), без учёта регистра"));
    // The bar never makes the window wider than the table needs.
    for (QComboBox* box : {field, scope, untranslated, translation}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->setMinimumWidth(60);
    }
    // Ignored width keeps a long error message from widening the bar.
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Narrow enough that the bar with all its choices fits a 500-pixel window.
    status->setMinimumWidth(64);
    scope->addItems({QStringLiteral("во всём проекте"), QStringLiteral("в выбранной группе")});
    scope->setToolTip(QStringLiteral("Где искать: во всём проекте или в выбранной группе и её подгруппах"));
    // Until SetLanguages runs, these lists hold just their fixed entries.
    Fill(field, kFields, QString());
    Fill(untranslated, {kAllStrings}, QString());
    Fill(translation, {kAllLanguages}, QString());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text, 1);
    layout->addWidget(pattern);
    layout->addWidget(field);
    layout->addWidget(scope);
    layout->addWidget(untranslated);
    layout->addWidget(translation);
    layout->addWidget(status, 1);
    // Typing waits for a pause, so a long project is not searched at every key.
    pause->setSingleShot(true);
    pause->setInterval(150);
    connect(pause, &QTimer::timeout, this, &CFindBar::changed);
    // Each edit restarts the timer, so `changed` comes 150 ms after the last one.
    connect(text, &QLineEdit::textChanged, pause, qOverload<>(&QTimer::start));
    // `activated` reports the user's choice but not setCurrentIndex, so Fill and Clear can move
    // these lists without starting a search.
    for (QComboBox* box : {field, scope, untranslated})
        connect(box, qOverload<int>(&QComboBox::activated), this, &CFindBar::changed);
    connect(pattern, &QCheckBox::toggled, this, &CFindBar::changed);
    // "все языки" stands in the reference's place, so list index and language index agree: entry 2
    // is languages[2], and entry 0 sends an empty string.
    connect(translation, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { emit translationChosen(index > 0 ? languages.value(index) : QString()); });
}

// Restores the choice by its text, since positions shift when the languages change; a text no
// longer in the list falls back to the first entry.
void CFindBar::Fill(QComboBox* box, const QStringList& items, const QString& keep)
{
    box->clear();
    box->addItems(items);
    const int kept = box->findText(keep);
    box->setCurrentIndex(kept >= 0 ? kept : 0);
}

void CFindBar::SetLanguages(const QStringList& codes)
{
    languages = codes;
    Fill(field, kFields + codes, field->currentText());
    QStringList filters{kAllStrings};
    for (const QString& code : codes)
        filters << QStringLiteral("без перевода на %1").arg(code);
    // One fixed entry comes first, so language i stands at position i + 1.
    Fill(untranslated, filters, untranslated->currentText());
    // The reference is translated into nothing: its place is "все языки".
    QStringList translations{kAllLanguages};
    for (int i = 1; i < codes.size(); ++i)
        translations << QStringLiteral("перевод на %1").arg(codes[i]);
    Fill(translation, translations, translation->currentText());
}

SQuery CFindBar::Query() const
{
    SQuery query;
    query.text = text->text();
    query.regularExpression = pattern->isChecked();
    const int fieldIndex = field->currentIndex();
    // With languages ru, en, de, field index 4 gives languages[4 - 3], en, and untranslated index
    // 3 gives languages[3 - 1], de. For the fixed entries the index is negative and value()
    // returns an empty string.
    query.field = fieldIndex <= 0 ? EQueryField::All
        : fieldIndex == 1         ? EQueryField::Key
        : fieldIndex == 2         ? EQueryField::Comment
                                  : EQueryField::Language;
    query.language = languages.value(fieldIndex - kFields.size());
    query.untranslatedIn = languages.value(untranslated->currentIndex() - 1);
    return query;
}

// The scope is not part of Query, so a caller has to ask for it separately.
bool CFindBar::WholeProject() const
{
    return scope->currentIndex() == 0;
}

// A filter for untranslated strings counts as a search even with no text; field, scope and pattern
// alone do not.
bool CFindBar::IsActive() const
{
    return !text->text().isEmpty() || untranslated->currentIndex() > 0;
}

// An empty error removes the tint from both the status and the search text.
void CFindBar::ShowError(const QString& error)
{
    status->setStyleSheet(error.isEmpty() ? QString() : TintedTextStyle(ETint::Error));
    text->setStyleSheet(error.isEmpty() ? QString() : TintedTextStyle(ETint::Error));
    status->setText(error);
}

void CFindBar::ShowCount(const QString& count)
{
    // Must come before setText, because it blanks the status as well as removing the error tint.
    ShowError(QString());
    status->setText(count);
}

void CFindBar::Focus()
{
    text->setFocus(Qt::ShortcutFocusReason);
    text->selectAll();
}

void CFindBar::Clear()
{
    pause->stop();
    text->clear();
    // Clearing a non-empty text has just restarted the timer through textChanged; without this
    // stop `changed` would still follow 150 ms later.
    pause->stop();
    untranslated->setCurrentIndex(0);
    ShowError(QString());
}

// The reference (index 0) and an unknown language (index -1) both select "все языки". Setting the
// index here does not emit translationChosen.
void CFindBar::ShowTranslation(const QString& language)
{
    const int index = languages.indexOf(language);
    translation->setCurrentIndex(index > 0 ? index : 0);
}

// Delivers typing that still waits for the pause; with nothing waiting, no `changed` is emitted.
void CFindBar::Flush()
{
    if (pause->isActive()) {
        pause->stop();
        emit changed();
    }
}

bool CFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == text && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Clear emits nothing itself, so `closed` is what tells listeners that the search ended.
        // Returning true keeps the key from the line edit.
        Clear();
        emit closed();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
