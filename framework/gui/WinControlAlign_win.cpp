// The windowed control lays its aligned children out in its client area.
#include "framework/gui/WinControl_win.h"

#include <vector>

#include "framework/gui/AlignLayout.h"

void TWinControl::Realign() {
    // When aligning is disabled, already under way or the control is being destroyed, only
    // csAlignmentNeeded is recorded, and EnableAlign replays it later.
    if (alignDisabled_ > 0 || aligning_ || ComponentState().Contains(csDestroying)) {
        ControlState.Include(csAlignmentNeeded);
        return;
    }
    ControlState.Exclude(csAlignmentNeeded);
    TRect r = ClientRect();
    AlignControls(nullptr, r);
}

void TWinControl::EnableAlign() {
    // Only the call that brings the counter back to zero runs a pending Realign: after two
    // disables, the second enable realigns once.
    if (--alignDisabled_ == 0 && ControlState.Contains(csAlignmentNeeded))
        Realign();
}

// The default leaves the bounds it receives unchanged.
void TWinControl::CustomAlignPosition(TControl*, int&, int&, int&, int&, const TRect&) {}

void TWinControl::AlignControls(TControl*, TRect& Rect) {
    std::vector<TControl*> aligned;
    std::vector<TAlignEntry> entries;
    std::vector<TControl*> custom;
    // Visible alCustom children go to the custom pass; alNone and alCustom children get no layout
    // entry. Hidden aligned children still get one (Visible false), so that entries and aligned
    // stay index for index.
    for (TControl* c : controls_) {
        if (c->Align() == alCustom && c->Visible())
            custom.push_back(c);
        if (c->Align() == alNone || c->Align() == alCustom)
            continue;
        TAlignEntry e;
        e.Align = c->Align();
        e.Bounds = c->BoundsRect();
        e.Visible = c->Visible();
        e.MinWidth = c->Constraints().MinWidth;
        e.MinHeight = c->Constraints().MinHeight;
        e.MaxWidth = c->Constraints().MaxWidth;
        e.MaxHeight = c->Constraints().MaxHeight;
        aligned.push_back(c);
        entries.push_back(e);
    }
    if (aligned.empty() && custom.empty())
        return;
    // Result holds one rectangle for each entry, in the same order as aligned.
    const std::vector<TRect> result = AlignLayout(Rect, borderWidth_, entries);
    // While aligning_ is set, a Realign caused by moving a child only marks csAlignmentNeeded
    // instead of recursing into the layout.
    aligning_ = true;
    try {
        for (size_t i = 0; i < aligned.size(); ++i)
            if (entries[i].Visible)
                aligned[i]->SetBoundsRect(result[i]);
        for (TControl* c : custom) {
            int left = c->Left(), top = c->Top(), width = c->Width(), height = c->Height();
            CustomAlignPosition(c, left, top, width, height, Rect);
            c->SetBounds(left, top, width, height);
        }
    } catch (...) {
        // The flag is reset before rethrowing, or every later Realign would only mark alignment as
        // needed.
        aligning_ = false;
        throw;
    }
    aligning_ = false;
}

void TWinControl::SetBorderWidth(int Value) {
    if (borderWidth_ == Value)
        return;
    borderWidth_ = Value;
    // The border width narrows the area the children are laid out in, so they are placed again and
    // the control is repainted.
    Realign();
    Invalidate();
}
