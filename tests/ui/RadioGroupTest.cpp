#include "ui/RadioGroup.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace pelmorra {
namespace {

RadioGroup* makeGroup()
{
    auto* group =
        new RadioGroup(QStringLiteral("UT Version"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    group->resize(185, 57);
    return group;
}

TEST(RadioGroup, ProgramChangesRunTheHandlerOnlyOnARealChangeToAnItem)
{
    std::unique_ptr<RadioGroup> group(makeGroup());
    QSignalSpy changes(group.get(), &RadioGroup::selectionChanged);

    struct Step {
        int set;
        int expectedIndex;
        int expectedChanges;
    };
    const Step steps[] = {
        {1, 1, 1},   // a change runs the handler
        {1, 1, 1},   // the current value runs nothing
        {7, 2, 2},   // clamped to the last item, a change
        {-1, -1, 2}, // no selection runs nothing
        {-5, -1, 2}, // clamped to -1, the current value
        {0, 0, 3},
    };
    for (const Step& step : steps) {
        group->setItemIndex(step.set);
        EXPECT_EQ(group->itemIndex(), step.expectedIndex) << "after setting " << step.set;
        EXPECT_EQ(changes.count(), step.expectedChanges) << "after setting " << step.set;
    }
}

TEST(RadioGroup, AUserClickOnAnotherItemRunsTheHandlerOnce)
{
    std::unique_ptr<RadioGroup> group(makeGroup());
    group->setItemIndex(0);
    QSignalSpy changes(group.get(), &RadioGroup::selectionChanged);

    group->button(2)->click();
    group->button(2)->click(); // already selected

    EXPECT_EQ(group->itemIndex(), 2);
    EXPECT_EQ(changes.count(), 1);
}

} // namespace
} // namespace pelmorra
