/*
 * Gives plain Qt widgets the program's control properties. Index and Tag are stored as dynamic
 * properties on the widget. List and combo accessors check indexes against the current count and
 * throw the runtime's errors before Qt is touched. A text box's loaded value lives in a child
 * holder object, so it is deleted with the box; it counts only while the box still shows the text
 * it showed when the value was set.
 */
#include "platform/dialogs/Controls.h"
#include "platform/runtime/VbError.h"
#include <QApplication>
#include <QFontMetrics>

#include <QButtonGroup>

namespace {

// A label without the Index property belongs to no control array, so LabelIndex throws NotAnArray
// for it.
const char* const IndexProperty = "Index";
const char* const TagProperty = "Tag";

// -1 (no selection) is allowed here: with 3 entries, -1..2 pass, while 3 or -2 throw
// InvalidProperty.
void requireListIndex(int index, int count)
{
    if (index < -1 || index >= count)
        throw VbError(VbErr::InvalidProperty);
}

// Unlike requireListIndex, -1 is refused: an entry must exist, so ItemData(-1) throws
// InvalidArrayIndex.
void requireEntry(int index, int count)
{
    if (index < 0 || index >= count)
        throw VbError(VbErr::InvalidArrayIndex);
}

// The entry at index: "" for -1 (nothing selected), error 381 outside the list.
template <class Entry>
QString entryAt(int index, int count, Entry entry)
{
    if (index == -1)
        return {};
    requireEntry(index, count);
    return entry(index);
}

// What a box was filled with, and the text it showed then.
class LoadedValueHolder : public QObject {
public:
    // Parented to the box, so Qt deletes the holder with it; shown captures the text at this
    // moment for the later comparison.
    LoadedValueHolder(QLineEdit& txt, const Variant& value) : QObject(&txt), shown(txt.text()), value(value) {}
    const QString shown;
    const Variant value;
};

// Returns the first holder among the box's children; SetLoadedValue deletes the old one first, so
// at most one exists.
LoadedValueHolder* loadedValueOf(const QLineEdit& txt)
{
    for (QObject* child : txt.children())
        if (auto* loaded = dynamic_cast<LoadedValueHolder*>(child))
            return loaded;
    return nullptr;
}

} // namespace

int16_t CheckValue(const QCheckBox& chk)
{
    switch (chk.checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void SetCheckValue(QCheckBox& chk, int value)
{
    // The value indexes this table directly, so 1 maps to Checked and 2 to PartiallyChecked.
    static const Qt::CheckState states[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    if (value < 0 || value > 2)
        throw VbError(VbErr::InvalidProperty);
    // Tristate is switched on first, because a box that is not tristate does not take
    // PartiallyChecked.
    chk.setTristate(true);
    chk.setCheckState(states[value]);
}

bool OptionValue(const QRadioButton& opt)
{
    return opt.isChecked();
}

void SetOptionValue(QRadioButton& opt, bool value)
{
    if (value) {
        opt.setChecked(true);   // the others of its group go off
        return;
    }
    // Qt keeps the checked button of an exclusive group checked; an option button
    // can be switched off by its program.
    QButtonGroup* group = opt.group();
    const bool groupExclusive = group && group->exclusive();
    const bool autoExclusive = opt.autoExclusive();
    // Both kinds of exclusivity are lifted before unchecking and restored afterwards. Otherwise Qt
    // would keep the button checked.
    if (groupExclusive)
        group->setExclusive(false);
    opt.setAutoExclusive(false);
    opt.setChecked(false);
    opt.setAutoExclusive(autoExclusive);
    if (groupExclusive)
        group->setExclusive(true);
}

int16_t LabelIndex(const QLabel& lbl)
{
    const QVariant index = lbl.property(IndexProperty);
    if (!index.isValid())
        throw VbError(VbErr::NotAnArray);
    return int16_t(index.toInt());
}

void SetLabelIndex(QLabel& lbl, int16_t index)
{
    lbl.setProperty(IndexProperty, int(index));
}

QString Tag(const QWidget& w)
{
    return w.property(TagProperty).toString();
}

void SetTag(QWidget& w, const QString& tag)
{
    w.setProperty(TagProperty, tag);
}

int ListIndex(const QListWidget& lst)
{
    return lst.currentRow();
}

int ListIndex(const QComboBox& cbo)
{
    return cbo.currentIndex();
}

void SetListIndex(QListWidget& lst, int index)
{
    requireListIndex(index, lst.count());
    lst.setCurrentRow(index);
}

void SetListIndex(QComboBox& cbo, int index)
{
    requireListIndex(index, cbo.count());
    cbo.setCurrentIndex(index);
}

int ListCount(const QListWidget& lst)
{
    return lst.count();
}

int ListCount(const QComboBox& cbo)
{
    return cbo.count();
}

QString List(const QListWidget& lst, int index)
{
    return entryAt(index, lst.count(), [&](int i) { return lst.item(i)->text(); });
}

QString List(const QComboBox& cbo, int index)
{
    return entryAt(index, cbo.count(), [&](int i) { return cbo.itemText(i); });
}

void AddItem(QListWidget& lst, const QString& item)
{
    lst.addItem(item);
}

void AddItem(QComboBox& cbo, const QString& item)
{
    cbo.addItem(item);
}

int32_t ItemData(const QListWidget& lst, int index)
{
    requireEntry(index, lst.count());
    return lst.item(index)->data(Qt::UserRole).toInt();
}

int32_t ItemData(const QComboBox& cbo, int index)
{
    requireEntry(index, cbo.count());
    return cbo.itemData(index, Qt::UserRole).toInt();
}

void SetItemData(QListWidget& lst, int index, int32_t data)
{
    requireEntry(index, lst.count());
    lst.item(index)->setData(Qt::UserRole, data);
}

void SetItemData(QComboBox& cbo, int index, int32_t data)
{
    requireEntry(index, cbo.count());
    cbo.setItemData(index, data, Qt::UserRole);
}

int ComboStyle(const QComboBox& cbo)
{
    // Any editable box reads as 0. SetComboStyle makes every style other than 2 editable, so
    // setting 1 reads back as 0.
    return cbo.isEditable() ? 0 : 2;
}

void SetComboStyle(QComboBox& cbo, int style)
{
    cbo.setEditable(style != 2);
}

QString ComboText(const QComboBox& cbo)
{
    return cbo.currentText();
}

void SetComboText(QComboBox& cbo, const QString& text)
{
    if (!cbo.isEditable())
        throw VbError(VbErr::ReadOnlyProperty);
    cbo.setEditText(text);
}

int TitleBarWidth(const QString& title)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // Eight line heights of the bold font leave room for the bar's icon and buttons.
    return metrics.horizontalAdvance(title) + 8 * metrics.height();
}

void WidenForTitle(QWidget& window)
{
    // For example, a title needing 500 pixels on a 400-pixel window gives wider = 100. Each direct
    // child moves right by 50 and the width is fixed at 500.
    const int wider = TitleBarWidth(window.windowTitle()) - window.width();
    if (wider <= 0)
        return;
    for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->move(child->x() + wider / 2, child->y());
    window.setFixedWidth(window.width() + wider);
}

void SetLoadedValue(QLineEdit& txt, const Variant& value)
{
    // The old holder goes first, so loadedValueOf finds the new one.
    delete loadedValueOf(txt);
    new LoadedValueHolder(txt, value);
}

std::optional<Variant> LoadedValue(const QLineEdit& txt)
{
    const LoadedValueHolder* loaded = loadedValueOf(txt);
    // Once the user or code has changed the text, the stored value no longer applies and nothing
    // is returned.
    if (!loaded || loaded->shown != txt.text())
        return std::nullopt;
    return loaded->value;
}
