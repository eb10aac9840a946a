// BView geometry without a window: resizing modes, frame hooks, the tree.
#include <gtest/gtest.h>

#include <View.h>

#include <string>
#include <vector>

namespace {

// Stores each frame hook call so that a test can check how many came and with what values. The
// optional counter goes up on destruction; with nullptr nothing is counted.
class HookView : public BView {
public:
    HookView(BRect frame, uint32 mode, uint32 flags, int* deleted = nullptr)
        : BView(frame, "hooks", mode, flags), fDeleted(deleted)
    {
    }
    ~HookView() override
    {
        if (fDeleted != nullptr)
            (*fDeleted)++;
    }
    // The size is kept as a point, with x for the width and y for the height.
    void FrameResized(float width, float height) override { resizes.push_back(BPoint(width, height)); }
    void FrameMoved(BPoint where) override { moves.push_back(where); }

    std::vector<BPoint> resizes;
    std::vector<BPoint> moves;

private:
    int* fDeleted;
};

struct ModeCase {
    const char* name;
    uint32 mode;
    BRect expected;   // child (10, 10, 40, 40) after the parent grew by (20, 10)
};

// An edge that is followed moves by the parent's full growth, a centred view by half of it. For
// "right bottom" the left edge goes from 10 to 10 + 20 = 30 and the top from 10 to 20; for
// "centred" they go to 10 + 10 = 20 and 10 + 5 = 15. Following both opposite sides moves only the
// far edge, so the view grows.
const ModeCase kModes[] = {
    {"none", B_FOLLOW_NONE, BRect(10, 10, 40, 40)},
    {"left top", B_FOLLOW_LEFT | B_FOLLOW_TOP, BRect(10, 10, 40, 40)},
    {"all sides", B_FOLLOW_ALL_SIDES, BRect(10, 10, 60, 50)},
    {"left right, top", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, BRect(10, 10, 60, 40)},
    {"right bottom", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, BRect(30, 20, 60, 50)},
    {"top bottom, left", B_FOLLOW_TOP_BOTTOM | B_FOLLOW_LEFT, BRect(10, 10, 40, 50)},
    {"centred", B_FOLLOW_H_CENTER | B_FOLLOW_V_CENTER, BRect(20, 15, 50, 45)},
};

TEST(ViewTest, ChildrenFollowTheirParentByResizingMode)
{
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.name);
        BView parent(BRect(0, 0, 100, 100), "parent", B_FOLLOW_NONE, 0);
        // The child is on the heap because the parent deletes its children, while the parent
        // itself can live on the stack.
        BView* child = new BView(BRect(10, 10, 40, 40), "child", c.mode, 0);
        parent.AddChild(child);
        parent.ResizeBy(20, 10);
        EXPECT_EQ(child->Frame(), c.expected);
        // Bounds start at (0, 0) wherever the view lies: for "all sides" the frame (10, 10, 60,
        // 50) gives (0, 0, 50, 40).
        EXPECT_EQ(child->Bounds(), BRect(0, 0, c.expected.Width(), c.expected.Height()));
    }
}

// The parent grows by (50, 30) and the child takes on all of that growth, its top staying at 20.
// The grandchild keeps its size and moves by the same amount within the child: 80 + 50 = 130 and
// 70 + 30 = 100.
TEST(ViewTest, LayoutReachesGrandchildren)
{
    BView parent(BRect(0, 0, 100, 100), "parent", B_FOLLOW_NONE, 0);
    BView* child = new BView(BRect(0, 20, 100, 100), "child", B_FOLLOW_ALL_SIDES, 0);
    BView* grandchild = new BView(BRect(80, 70, 90, 75), "grandchild", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, 0);
    parent.AddChild(child);
    child->AddChild(grandchild);
    parent.ResizeTo(150, 130);
    EXPECT_EQ(child->Frame(), BRect(0, 20, 150, 130));
    EXPECT_EQ(grandchild->Frame(), BRect(130, 100, 140, 105));
}

// The parent grows by (50, 20). A view that follows all sides only changes size and one that
// follows right and bottom only changes place, so each gets a single hook of one kind: the moving
// view ends at (90 + 50, 90 + 20). The silent view is laid out like the growing one but lacks the
// flag.
TEST(ViewTest, FrameHooksGoOnlyToViewsWithFrameEvents)
{
    BView parent(BRect(0, 0, 100, 100), "parent", B_FOLLOW_NONE, 0);
    HookView* growing = new HookView(BRect(0, 0, 100, 100), B_FOLLOW_ALL_SIDES, B_FRAME_EVENTS);
    HookView* silent = new HookView(BRect(0, 0, 100, 100), B_FOLLOW_ALL_SIDES, 0);
    HookView* moving = new HookView(BRect(90, 90, 100, 100), B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, B_FRAME_EVENTS);
    parent.AddChild(growing);
    parent.AddChild(silent);
    parent.AddChild(moving);

    parent.ResizeTo(150, 120);

    ASSERT_EQ(growing->resizes.size(), 1u);
    EXPECT_EQ(growing->resizes[0], BPoint(150, 120));
    EXPECT_TRUE(growing->moves.empty());
    EXPECT_TRUE(silent->resizes.empty());
    EXPECT_TRUE(moving->resizes.empty());
    ASSERT_EQ(moving->moves.size(), 1u);
    EXPECT_EQ(moving->moves[0], BPoint(140, 110));

    // A frame set to what it already is changes nothing and reports nothing.
    parent.ResizeTo(150, 120);
    EXPECT_EQ(growing->resizes.size(), 1u);
}

TEST(ViewTest, TreeKeepsOrderAndOwnsChildren)
{
    int deleted = 0;
    BView* parent = new BView(BRect(0, 0, 100, 100), "parent", B_FOLLOW_NONE, 0);
    HookView* first = new HookView(BRect(0, 0, 10, 10), B_FOLLOW_NONE, 0, &deleted);
    HookView* second = new HookView(BRect(0, 0, 10, 10), B_FOLLOW_NONE, 0, &deleted);
    HookView* front = new HookView(BRect(0, 0, 10, 10), B_FOLLOW_NONE, 0, &deleted);
    parent->AddChild(first);
    parent->AddChild(second);
    // The second argument names the sibling to insert before, so front comes ahead of first
    // although it was added last.
    parent->AddChild(front, first);
    ASSERT_EQ(parent->CountChildren(), 3);
    EXPECT_EQ(parent->ChildAt(0), front);
    EXPECT_EQ(parent->ChildAt(1), first);
    EXPECT_EQ(parent->ChildAt(2), second);
    EXPECT_EQ(parent->ChildAt(3), nullptr);
    EXPECT_EQ(first->Parent(), parent);

    EXPECT_TRUE(parent->RemoveChild(first));
    // A view that is no longer a child is refused, and nothing changes.
    EXPECT_FALSE(parent->RemoveChild(first));
    EXPECT_EQ(first->Parent(), nullptr);
    EXPECT_EQ(parent->CountChildren(), 2);

    delete parent;
    EXPECT_EQ(deleted, 2);   // the removed child is the caller's again
    delete first;
    EXPECT_EQ(deleted, 3);
}

// The parent is destroyed at the end of the scope. If it still listed the child then, it would
// delete it a second time.
TEST(ViewTest, DeletingAChildTakesItOutOfItsParent)
{
    BView parent(BRect(0, 0, 100, 100), "parent", B_FOLLOW_NONE, 0);
    BView* child = new BView(BRect(0, 0, 10, 10), "child", B_FOLLOW_NONE, 0);
    parent.AddChild(child);
    delete child;
    EXPECT_EQ(parent.CountChildren(), 0);
}

TEST(ViewTest, DrawStringMovesThePenByTheMeasuredWidth)
{
    BView view(BRect(0, 0, 100, 100), "text", B_FOLLOW_NONE, 0);
    BFont font;
    view.GetFont(&font);
    EXPECT_EQ(font.Size(), 12);
    // GetFont filled in a copy, so the new size reaches the view only through SetFont.
    font.SetSize(14);
    view.SetFont(&font);

    float width = view.StringWidth("Pellorin");
    // Eight letters must be wider than 42, a loose bound that does not depend on which font is
    // installed. The comparison with the plain font shows that the view measures with its own
    // 14-point font.
    EXPECT_GT(width, 14 * 3);
    EXPECT_GT(width, be_plain_font->StringWidth("Pellorin"));
    view.DrawString("Pellorin", BPoint(10, 50));
    // The pen moves along the baseline only: x advances by the measured width and y stays at 50.
    EXPECT_EQ(view.PenLocation(), BPoint(10 + width, 50));
}

TEST(ViewTest, InvalidUtf8IsMeasuredWithReplacementCharacters)
{
    // The literals below are split before the "b" because a hex escape takes in every hex digit
    // that follows, and b is one.
    BFont font;
    // Each byte that is not UTF-8 counts as one U+FFFD.
    EXPECT_EQ(font.StringWidth("a\xff"
                               "b"),
        font.StringWidth("a\xef\xbf\xbd"
                         "b"));
    // The first byte announces a two-byte character, but 0x28 is a plain "(" and cannot continue
    // it; the last two bytes are continuations with nothing to continue. Measuring must get past
    // all of this.
    EXPECT_GT(font.StringWidth("\xc3\x28\xa0\xa1"), 0);
    EXPECT_EQ(font.StringWidth(""), 0);
    // A null string measures as an empty one.
    EXPECT_EQ(font.StringWidth(nullptr), 0);

    font_height height;
    font.GetHeight(&height);
    EXPECT_GT(height.ascent, 0);
    EXPECT_GT(height.descent, 0);
    EXPECT_LT(height.ascent + height.descent, 12 * 2);
}

}   // namespace
