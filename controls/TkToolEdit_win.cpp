/*
 * An edit with a button at its right end that toggles a popup, with shell auto-complete, action
 * links, and groups in which typing into one edit clears its peers. The button sits inside a host
 * window placed by CustomAlignPosition; its width goes through widthRule_, and ApplyTextMargins
 * keeps the edit's formatting rectangle clear of it. The image kind decides whether the button
 * shows the edit's images, the default image, a drop-down arrow or an ellipsis. Key, mouse and
 * clipboard messages pass through handlers that clear group peers, forward form keys and close the
 * popup, each checking afterwards whether a handler freed the edit.
 */
#include "controls/TkToolEdit_win.h"

#include <objbase.h>

#include <algorithm>
#include <vector>

#include "controls/TkAutoComplete_win.h"
#include "controls/TkButtonGlyph_win.h"
#include "framework/controls/ImageList_win.h"
#include "framework/core/AliveScope.h"
#include "framework/core/StringList.h"
#include "framework/graphics/Bitmap_win.h"
#include "framework/graphics/Canvas_win.h"
#include "framework/graphics/Font_win.h"
#include "framework/graphics/ThemeServices_win.h"

namespace {

constexpr int kComboArrowBitmap = 32738; // OBM_COMBO

// The height of a font's text, from its metrics on the screen.
int TextHeightOf(HFONT font) {
    // The old font is selected back before the screen DC is released, so the font passed in is
    // never left selected in it.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return tm.tmHeight;
}

// The ellipsis glyph: three 2 x 2 black dots on white, as wide as the button leaves room for.
// Dots that fall outside a narrow bitmap are left out.
void DrawEllipsisGlyph(TBitmap* bitmap, int buttonWidth) {
    const TEllipsisGlyph g = EllipsisGlyph(buttonWidth);
    bitmap->SetMonochrome(true);
    bitmap->SetSize(g.Width, g.Height);
    TCanvas* c = bitmap->Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, g.Width, g.Height));
    c->Brush()->SetColor(clBlack);
    for (int x : g.DotX) {
        // Each dot is clipped to the bitmap: a dot at x = -1 keeps only column 0, and a dot at or
        // past the width is skipped; dots fill rows 1 and 2.
        const int left = std::max(x, 0), right = std::min(x + 2, g.Width);
        if (left < right)
            c->FillRect(Rect(left, 1, right, 3));
    }
}

} // namespace

// --- the edit ---

TTkCustomComboEdit::TTkCustomComboEdit(TComponent* AOwner) : TTkExCustomMaskEdit(AOwner) {
    ControlStyle.Include(csCaptureMouse);
    SetHeight(21);
    // The base control's key event goes to InternalKeyDown, which clears group peers and then
    // calls the published OnKeyDown.
    TWinControl::OnKeyDown = TKeyEvent(this, &TTkCustomComboEdit::InternalKeyDown);
    // The host window holds the button; alCustom leaves its placement to CustomAlignPosition.
    host_ = Create<TWinControl>(this);
    host_->ControlStyle.Include(csReplicatable);
    host_->SetBounds(0, 0, 21, 17);
    host_->SetAlign(alCustom);
    host_->SetParent(this);
    button_ = Create<TTkEditButton>(this);
    button_->SetBounds(0, 0, host_->Width(), host_->Height());
    button_->SetParent(host_);
    // The button fills the host, so sizing the host sizes the button.
    button_->SetAlign(alClient);
    button_->OnClick = TNotifyEvent(this, &TTkCustomComboEdit::ButtonClicked);
    // The width rule starts at 21, the host's starting width.
    widthRule_.Set(21, 0, true);
    autoCompleteItems_ = new TStringList();
    // The item list is reached through a shared holder, so a source the shell keeps after the edit
    // is gone finds a null list instead of a freed one.
    itemsRef_ = std::make_shared<TAutoCompleteItemsRef>();
    itemsRef_->List = autoCompleteItems_;
    const HRESULT com = CoInitialize(nullptr);
    // Only a successful CoInitialize is balanced by CoUninitialize in the destructor.
    comInitialized_ = SUCCEEDED(com);
    constructing_ = false;
}

TTkCustomComboEdit::~TTkCustomComboEdit() {
    // The shell's object is let go, and the holder emptied, before the list itself is freed.
    ReleaseAutoComplete();
    // Sources the shell still holds read nothing from now on.
    itemsRef_->List = nullptr;
    autoCompleteItems_->Free();
    if (comInitialized_)
        CoUninitialize();
}

void TTkCustomComboEdit::BeforeDestruction() {
    // The popup closes without taking its value, and the button's click and the free notifications
    // are detached before the owned parts go.
    if (popupVisible_)
        PopupCloseUp(this, false);
    if (button_ != nullptr)
        button_->OnClick = nullptr;
    if (images_ != nullptr)
        images_->RemoveFreeNotification(this);
    if (popup_ != nullptr)
        popup_->RemoveFreeNotification(this);
    ReleaseAutoComplete();
    TTkExCustomMaskEdit::BeforeDestruction();
}

void TTkCustomComboEdit::Notification(TComponent* AComponent, TOperation Operation) {
    TTkExCustomMaskEdit::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // A freed image list also drops the image index; a freed popup leaves the edit marked closed
    // without hiding anything.
    if (AComponent == images_) {
        images_ = nullptr;
        imageIndex_ = -1;
    }
    if (AComponent == popup_) {
        popup_ = nullptr;
        popupVisible_ = false;
    }
}

void TTkCustomComboEdit::CreateParams(TCreateParams& Params) {
    TTkExCustomMaskEdit::CreateParams(Params);
    // Multi-line so that a formatting rectangle can be set; the children are the button.
    Params.Style |= ES_MULTILINE | WS_CLIPCHILDREN;
    // The alignment bits are cleared first, so a window recreated by SetAlignment carries only the
    // current one.
    Params.Style &= ~static_cast<DWORD>(ES_RIGHT | ES_CENTER);
    if (alignment_ == taRightJustify)
        Params.Style |= ES_RIGHT;
    else if (alignment_ == taCenter)
        Params.Style |= ES_CENTER;
}

void TTkCustomComboEdit::CreateWnd() {
    TTkExCustomMaskEdit::CreateWnd();
    // The default image index is read only once a window exists.
    if (imageKind_ == ikDefault)
        button_->SetImageIndex(DefaultImageIndex());
    ApplyTextMargins();
    // Auto-complete is made for each new window, outside design time and only when options are
    // set.
    if (!autoCompleteOptions_.Empty() && !ComponentState().Contains(csDesigning) &&
        CreateAutoComplete())
        ApplyAutoCompleteOptions();
}

void TTkCustomComboEdit::DestroyWnd() {
    // The shell's object is bound to this window: a new window gets a new one.
    ReleaseAutoComplete();
    TTkExCustomMaskEdit::DestroyWnd();
}

void TTkCustomComboEdit::Loaded() {
    TTkExCustomMaskEdit::Loaded();
    // A width streamed in while loading is applied now; -1 marks that none is pending, and
    // csFixedWidth comes back when a drop-down kind asked for it during loading.
    if (streamedButtonWidth_ >= 0) {
        const int width = streamedButtonWidth_;
        streamedButtonWidth_ = -1;
        SetButtonWidth(width);
        if (streamedFixedWidth_)
            button_->ControlStyle.Include(csFixedWidth);
    }
    ApplyTextMargins();
}

int TTkCustomComboEdit::ClientLimit() const {
    // ClientWidth is used only with a parent; without one the outer Width is the limit.
    return Parent() != nullptr ? ClientWidth() : Width();
}

void TTkCustomComboEdit::CustomAlignPosition(TControl* Control, int& NewLeft, int& NewTop,
                                             int& NewWidth, int& NewHeight,
                                             const TRect& AlignRect) {
    if (Control != host_) {
        TTkExCustomMaskEdit::CustomAlignPosition(Control, NewLeft, NewTop, NewWidth, NewHeight,
                                                 AlignRect);
        return;
    }
    // Only the host is placed here, from the frame look, the edit's size and the host's current
    // width.
    const TRect r = ButtonHostBounds(FrameLook(), Width(), Height(), host_->Width());
    NewLeft = r.Left;
    NewTop = r.Top;
    NewWidth = r.Width();
    NewHeight = r.Height();
}

void TTkCustomComboEdit::AddButtonMargins(int& Left, int& Right) {
    (void)Left;
    // Only the right margin grows, by the host's width while it shows.
    Right += host_->Visible() ? host_->Width() : 0;
}

void TTkCustomComboEdit::EnforceMinimumHeight() {
    const int font = TextHeightOf(Font()->Handle());
    const int system = TextHeightOf(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    // The least height follows from the frame look, the border metric and the text heights of the
    // edit's font and the system font; the edit only ever grows to it here.
    const int least = ComboMinimumHeight(FrameLook(), GetSystemMetrics(SM_CYBORDER), font, system);
    if (Height() < least)
        SetHeight(least);
}

void TTkCustomComboEdit::ApplyTextMargins() {
    // While loading or without a window nothing is measured; Loaded and CreateWnd call this again.
    if (ComponentState().Contains(csLoading) || !HandleAllocated())
        return;
    EnforceMinimumHeight();
    TComboTextMargins m = ComboTextMargins(FrameLook(), 0);
    AddButtonMargins(m.Left, m.Right);
    const TRect r = ComboFormattingRect(m, Width(), ClientHeight());
    RECT rect{r.Left, r.Top, r.Right, r.Bottom};
    // EM_SETRECTNP sets the formatting rectangle without a redraw, keeping the text clear of the
    // button.
    SendMessageA(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&rect));
}

void TTkCustomComboEdit::BoundsChanged() {
    ApplyTextMargins();
}

void TTkCustomComboEdit::FontChanged() {
    TTkExCustomMaskEdit::FontChanged();
    ApplyTextMargins();
}

void TTkCustomComboEdit::EnabledChanged() {
    TTkExCustomMaskEdit::EnabledChanged();
    Invalidate();
    // The button follows the edit's enabled state before OnEnabledChanged fires.
    button_->SetEnabled(Enabled());
    if (OnEnabledChanged)
        OnEnabledChanged(this);
}

// --- the button's width and image ---

void TTkCustomComboEdit::SetButtonWidth(int Value) {
    // While loading the width is only kept for Loaded, and is not fixed unless a drop-down kind
    // marks it so.
    if (ComponentState().Contains(csLoading)) {
        streamedButtonWidth_ = Value;
        streamedFixedWidth_ = false;
        return;
    }
    // Outside loading the width rule decides, against the client limit, whether the new width is
    // ignored, saved, hides the button or resizes it.
    ApplyWidthStep(widthRule_.Set(Value, ClientLimit()));
}

void TTkCustomComboEdit::SetShowButton(bool Value) {
    ApplyWidthStep(widthRule_.Show(Value, ClientLimit()));
}

void TTkCustomComboEdit::ApplyWidthStep(TComboButtonWidth::TStep Step) {
    using TStep = TComboButtonWidth::TStep;
    // Ignored and Saved change nothing shown, so the glyph is not rebuilt.
    switch (Step) {
    case TStep::Ignored:
    case TStep::Saved:
        return;
    case TStep::Hidden:
        host_->SetVisible(false);
        ApplyTextMargins();
        break;
    case TStep::Resized: {
        const int width = widthRule_.Width();
        // The host keeps its right edge: right 100 and a new width of 30 put its left at 70.
        const int right = host_->Left() + host_->Width();
        host_->SetVisible(true);
        host_->SetBounds(right - width, host_->Top(), width, host_->Height());
        button_->SetWidth(width);
        button_->ControlStyle.Exclude(csFixedWidth);
        if (HandleAllocated()) {
            // The window is recreated after realigning so the frame and formatting rectangle
            // follow the new width.
            Realign();
            RecreateWnd();
        }
        break;
    }
    }
    // The ellipsis glyph is drawn to the button's width, so it is rebuilt after every width step
    // that shows.
    RefreshButtonGlyph();
}

bool TTkCustomComboEdit::IsButtonWidthStored() const {
    TCustomImageList* images = DefaultImages();
    // With no default image the default width is asked for an image width of -1; the property is
    // stored only when it differs from that default.
    const int imageWidth = images != nullptr && HasDefaultImage() ? images->Width() : -1;
    return ButtonWidth() !=
           DefaultButtonWidth(imageKind_, imageWidth, GetSystemMetrics(SM_CXVSCROLL));
}

bool TTkCustomComboEdit::ButtonFlat() const noexcept {
    return button_->Flat();
}

void TTkCustomComboEdit::SetButtonFlat(bool Value) {
    button_->SetFlat(Value);
    // Flatness decides whether a themed drop-down button loads the arrow bitmap, so the glyph is
    // rebuilt.
    if (imageKind_ == ikDropDown && ThemeServices()->ThemesEnabled())
        RefreshButtonGlyph();
}

void TTkCustomComboEdit::SetFlat(bool Value) {
    if (Value == Flat())
        return;
    // Flat is the inverse of Ctl3D; realigning and new margins follow the changed frame.
    Ctl3D = !Value;
    Realign();
    ApplyTextMargins();
    Invalidate();
}

const std::string& TTkCustomComboEdit::ButtonHint() const noexcept {
    return button_->Hint();
}

void TTkCustomComboEdit::SetButtonHint(const std::string& Value) {
    button_->SetHint(Value);
}

void TTkCustomComboEdit::SetImageKind(TTkImageKind Value) {
    imageKind_ = Value;
    // The glyph is rebuilt before the kind's images and width are applied.
    RefreshButtonGlyph();
    ApplyImageKind();
}

void TTkCustomComboEdit::ApplyImageKind() {
    switch (imageKind_) {
    case ikCustom:
        // A custom kind gets back the image list, index and glyph count kept in the edit.
        button_->SetImages(images_);
        button_->SetImageIndex(imageIndex_);
        button_->SetNumGlyphs(numGlyphs_);
        break;
    case ikDefault:
        button_->SetImages(DefaultImages());
        // An edit made at a start and never shown never reads its image.
        button_->SetImageIndex(HandleAllocated() ? DefaultImageIndex() : -1);
        if (button_->Images() != nullptr && HasDefaultImage())
            SetButtonWidth(std::max(button_->Images()->Width() + 6, ButtonWidth()));
        break;
    case ikDropDown:
        // While loading, the scroll-bar width is used only when no width was streamed or it was
        // fixed; the fixed mark is kept for Loaded.
        if (ComponentState().Contains(csLoading)) {
            if (streamedButtonWidth_ < 0 || streamedFixedWidth_)
                SetButtonWidth(GetSystemMetrics(SM_CXVSCROLL));
            streamedFixedWidth_ = true;
        } else {
            SetButtonWidth(GetSystemMetrics(SM_CXVSCROLL));
            // csFixedWidth holds the button at the scroll-bar width.
            button_->ControlStyle.Include(csFixedWidth);
        }
        break;
    case ikEllipsis:
        // The ellipsis glyph is drawn by RefreshButtonGlyph.
        break;
    }
}

void TTkCustomComboEdit::RefreshButtonGlyph() {
    // A hidden button is not redrawn; ApplyWidthStep calls this again when it shows.
    if (!ShowButton())
        return;
    button_->DrawThemedDropDown = imageKind_ == ikDropDown;
    if (imageKind_ != ikDropDown && imageKind_ != ikEllipsis)
        return;
    // The index goes to -1 so the bitmap glyph shows instead of an image from a list.
    button_->SetImageIndex(-1);
    TBitmap* glyph = Create<TBitmap>();
    try {
        if (imageKind_ == ikDropDown) {
            // With themes on and a button that is not flat, the bitmap stays empty and the button
            // draws the themed arrow itself.
            if (!ThemeServices()->ThemesEnabled() || ButtonFlat())
                glyph->SetHandle(LoadBitmapA(nullptr, MAKEINTRESOURCEA(kComboArrowBitmap)));
        } else {
            DrawEllipsisGlyph(glyph, button_->Width());
        }
        button_->SetGlyph(glyph);
    } catch (...) {
        // The bitmap is freed on both paths once it was handed to the button.
        glyph->Free();
        throw;
    }
    glyph->Free();
    // After the glyph: the drawer would otherwise split a bitmap whose width is a multiple of
    // its height into several images.
    button_->SetNumGlyphs(1);
}

TBitmap* TTkCustomComboEdit::Glyph() const noexcept {
    return button_->Glyph();
}

void TTkCustomComboEdit::SetGlyph(TBitmap* Value) {
    // A glyph set directly makes the kind custom and turns the themed arrow off; the glyph count
    // is read back from the button.
    imageKind_ = ikCustom;
    button_->DrawThemedDropDown = false;
    button_->SetGlyph(Value);
    numGlyphs_ = button_->NumGlyphs();
}

int TTkCustomComboEdit::NumGlyphs() const noexcept {
    // Other kinds report the stored count, kept for when the kind becomes custom again.
    return imageKind_ == ikCustom ? button_->NumGlyphs() : numGlyphs_;
}

void TTkCustomComboEdit::SetNumGlyphs(int Value) {
    numGlyphs_ = Value;
    if (imageKind_ == ikCustom)
        button_->SetNumGlyphs(Value);
}

void TTkCustomComboEdit::SetImages(TCustomImageList* Value) {
    if (images_ != nullptr)
        images_->RemoveFreeNotification(this);
    // The free notification moves to the new list; no list also clears the image index.
    images_ = Value;
    if (Value != nullptr)
        Value->FreeNotification(this);
    else
        imageIndex_ = -1;
    // Only the custom kind shows the edit's own list on the button.
    if (imageKind_ == ikCustom) {
        button_->SetImages(Value);
        button_->SetImageIndex(imageIndex_);
    }
}

void TTkCustomComboEdit::SetImageIndex(int Value) {
    imageIndex_ = Value;
    if (imageKind_ == ikCustom)
        button_->SetImageIndex(Value);
}

void TTkCustomComboEdit::ReadGlyphKind(std::string_view Identifier) {
    const int kind = ImageKindFromGlyphKind(Identifier);
    // A negative kind means the identifier is not known, and it is ignored.
    if (kind >= 0)
        SetImageKind(static_cast<TTkImageKind>(kind));
}

// --- read-only, typing and the clipboard ---

void TTkCustomComboEdit::ApplyDirectInput() {
    // The window is read-only as WindowReadOnly derives it from readOnly_ and directInput_.
    TCustomEdit::SetReadOnly(WindowReadOnly(readOnly_, directInput_));
}

void TTkCustomComboEdit::SetDirectInput(bool Value) {
    directInput_ = Value;
    ApplyDirectInput();
}

void TTkCustomComboEdit::SetReadOnly(bool Value) {
    // The clipboard commands stay as they were set: a read-only edit already refuses to cut and
    // paste, and filtering them here would lose them for good when it becomes writable again.
    readOnly_ = Value;
    ApplyDirectInput();
}

void TTkCustomComboEdit::SetClipboardCommands(TClipboardCommands Value) {
    // The commands are filtered by the read-only state at the time they are set.
    TTkExCustomMaskEdit::SetClipboardCommands(ClipboardCommandsFor(Value, readOnly_));
}

void TTkCustomComboEdit::SetDisabledColor(TColor Value) {
    disabledColor_ = Value;
    // These colours are used only while disabled, so only then is a repaint needed.
    if (!Enabled())
        Invalidate();
}

void TTkCustomComboEdit::SetDisabledTextColor(TColor Value) {
    disabledTextColor_ = Value;
    if (!Enabled())
        Invalidate();
}

void TTkCustomComboEdit::SetAlignment(TAlignment Value) {
    if (Value == alignment_)
        return;
    alignment_ = Value;
    // The alignment lives in the window style, so the window is recreated to take it.
    if (HandleAllocated())
        RecreateWnd();
}

// --- groups ---

void TTkCustomComboEdit::SetGroupIndex(int Value) {
    groupIndex_ = Value;
    // Joining a group clears the peers that GroupPeersToClear picks at once.
    ClearGroupPeers();
}

void TTkCustomComboEdit::ClearGroupPeers() {
    TComponent* owner = Owner();
    // A group index of -1 means no group.
    if (groupIndex_ == -1 || owner == nullptr)
        return;
    // Every combo edit the owner holds is offered with its group index.
    std::vector<TGroupMember> members;
    for (int i = 0; i < owner->ComponentCount(); ++i)
        if (auto* edit = dynamic_cast<TTkCustomComboEdit*>(owner->Components(i)))
            members.push_back({edit, edit->GroupIndex()});
    const std::vector<const void*> peers = GroupPeersToClear(this, groupIndex_, members);
    // A peer's change handler may free components of the owner: each peer is looked up again.
    for (const void* peer : peers)
        for (int i = 0; i < owner->ComponentCount(); ++i)
            if (owner->Components(i) == peer) {
                static_cast<TTkCustomComboEdit*>(owner->Components(i))->SetText("");
                break;
            }
}

// --- keyboard and focus ---

void TTkCustomComboEdit::InternalKeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift) {
    TAliveScope alive(AliveSlot());
    // Peers are cleared before OnKeyDown; if that freed the edit, the key is dropped.
    ClearGroupPeers();
    if (alive.Dead()) {
        Key = 0;
        return;
    }
    if (OnKeyDown)
        OnKeyDown(Sender, Key, Shift);
    if (alive.Dead())
        Key = 0;
}

void TTkCustomComboEdit::KeyDown(std::uint16_t& Key, TShiftState Shift) {
    // Key 0 tells the window procedure to stop, which is what it must do after a handler freed
    // the edit.
    TAliveScope alive(AliveSlot());
    ClearGroupPeers();
    if (alive.Dead()) {
        Key = 0;
        return;
    }
    if (IsFormKeyChord(Key, Shift)) {
        // A form key chord goes to the form's key handler and is consumed here.
        if (TCustomForm* form = GetParentForm())
            form->FormKeyDown(Key, Shift);
        Key = 0;
        return;
    }
    TTkExCustomMaskEdit::KeyDown(Key, Shift);
    if (alive.Dead()) {
        Key = 0;
        return;
    }
    // The click key, as IsClickKeyChord matches it against ClickKey and the button width, runs the
    // button's action instead of reaching the edit.
    if (Key != 0 && IsClickKeyChord(Key, Shift, ClickKey, ButtonWidth())) {
        Key = 0;
        DoButtonAction();
        return;
    }
    // Enter and Escape are the key press's (popup or form). The window is multi-line only for
    // its formatting rectangle, and a multi-line edit that was asked for its dialog codes takes
    // these keys as a dialog's: it would close the form.
    if (Key == VK_RETURN || Key == VK_ESCAPE)
        Key = 0;
}

void TTkCustomComboEdit::KeyPress(char& Key) {
    TAliveScope alive(AliveSlot());
    // ComboCharStep maps the character and the popup state to the paths below.
    const TComboCharStep step = ComboCharStep(Key, popupVisible_);
    if (step.ClosePopup) {
        // The key is cleared before the close, whose handlers may free the edit.
        Key = 0;
        PopupCloseUp(this, step.Accept);
        return;
    }
    if (step.DialogKey) {
        if (TCustomForm* form = GetParentForm())
            form->Perform(CM_DIALOGKEY, static_cast<unsigned char>(Key), 0);
        if (alive.Dead()) {
            Key = 0;
            return;
        }
    }
    if (step.EditThenDrop) {
        // The edit handles the character, which is then consumed so nothing else acts on it.
        TTkExCustomMaskEdit::KeyPress(Key);
        Key = 0;
        return;
    }
    if (step.FormKeyPress) {
        char key = Key;
        // The character is cleared before the form gets its copy, so the edit never types it.
        Key = 0;
        if (TCustomForm* form = GetParentForm())
            form->FormKeyPress(key);
        return;
    }
    TTkExCustomMaskEdit::KeyPress(Key);
    if (alive.Dead())
        Key = 0;
}

void TTkCustomComboEdit::GetDlgCode(TTkDialogCodes& Codes) {
    if (popupVisible_) {
        // While the popup is open Tab is wanted and the native codes are dropped, so Tab stays
        // with the edit.
        Codes.Include(dcWantTab);
        Codes.Exclude(dcNative);
    }
}

void TTkCustomComboEdit::FocusSet(HWND PreviousWindow) {
    // The edit selects all on entry only where typing is allowed.
    const bool autoSelect = AutoSelect;
    // AutoSelect is narrowed for the base's focus handling and restored afterwards, also when that
    // throws, as long as the edit is alive.
    AutoSelect = autoSelect && directInput_;
    TAliveScope alive(AliveSlot());
    try {
        TTkExCustomMaskEdit::FocusSet(PreviousWindow);
    } catch (...) {
        if (!alive.Dead())
            AutoSelect = autoSelect;
        throw;
    }
    if (alive.Dead())
        return;
    AutoSelect = autoSelect;
    // The edit's own caret is built only when its window really holds the focus.
    if (HandleAllocated() && GetFocus() == Handle())
        ShowOwnCaret();
}

void TTkCustomComboEdit::ShowOwnCaret() {
    HFONT font = Font()->Handle();
    LOGFONTA lf{};
    GetObjectA(font, sizeof lf, &lf);
    // A font at or above FW_BOLD gets a two-pixel caret, any other one pixel, as tall as the
    // font's text.
    CreateCaret(Handle(), nullptr, lf.lfWeight >= FW_BOLD ? 2 : 1, TextHeightOf(font));
    // The edit places its caret at the selection again.
    const int start = SelStart(), length = SelLength();
    SendMessageA(Handle(), EM_SETSEL, static_cast<WPARAM>(start),
                 static_cast<LPARAM>(start + length));
    ShowCaret(Handle());
}

void TTkCustomComboEdit::FocusKilled(HWND NextWindow) {
    TTkExCustomMaskEdit::FocusKilled(NextWindow);
    // The focus going into the popup keeps it open.
    const bool toPopup = popup_ != nullptr && popup_->HandleAllocated() && NextWindow != nullptr &&
                         (NextWindow == popup_->Handle() || IsChild(popup_->Handle(), NextWindow));
    // Losing the focus to anything but the edit or the popup closes the popup through a posted
    // message, after the focus change has finished.
    if (popupVisible_ && HandleAllocated() && NextWindow != Handle() && !toPopup)
        PostMessageA(Handle(), CM_TKPOPUPCLOSEUP, 0, 0);
}

bool TTkCustomComboEdit::PartOfEdit(TControl* Control) const {
    // The popup counts together with every control inside it.
    return Control == this || Control == popup_ || Control == button_ || Control == host_ ||
           (popup_ != nullptr && popup_->ContainsControl(Control));
}

void TTkCustomComboEdit::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case CM_TKPOPUPCLOSEUP:
        // Posted, so it may come from anywhere: it never takes the popup's value.
        PopupCloseUp(this, false);
        return;
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
        // Refused commands, or a state in which MayCutOrPaste forbids them, swallow the message.
        if (ClipboardRefused(Message) || !MayCutOrPaste(readOnly_, directInput_))
            return;
        if (Message.Msg == WM_CLEAR) {
            SetText(""); // the whole text, not the selection
            return;
        }
        if (Message.Msg == WM_PASTE) {
            TAliveScope alive(AliveSlot());
            // A paste clears group peers first, as typing does.
            ClearGroupPeers();
            if (alive.Dead())
                return;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (popup_ != nullptr) {
            TAliveScope alive(AliveSlot());
            // With a popup, a click first takes the focus; if the edit did not get it or was freed
            // the click is swallowed, and an open popup closes without taking its value.
            if (CanFocus() && !Focused())
                SetFocus();
            if (alive.Dead() || !Focused())
                return;
            if (popupVisible_)
                PopupCloseUp(this, false);
            if (alive.Dead())
                return;
        }
        break;
    case CM_FOCUSCHANGED:
        // The focus went from the popup (which the edit's own focus loss let it take) to a
        // third control of the form: the popup closes, as on the edit's own focus loss, and the
        // edit gets its own read-only state back.
        if (popupVisible_ && HandleAllocated()) {
            auto* focused = reinterpret_cast<TWinControl*>(Message.LParam);
            if (focused != nullptr && !PartOfEdit(focused))
                PostMessageA(Handle(), CM_TKPOPUPCLOSEUP, 0, 0);
        }
        break;
    case CM_CANCELMODE:
        if (popupVisible_) {
            // Cancel-mode caused by a part of the edit itself leaves the popup open.
            if (!PartOfEdit(reinterpret_cast<TControl*>(Message.LParam)))
                PopupCloseUp(this, false);
        }
        break;
    case CN_BASE + WM_CTLCOLOREDIT:
    case CN_BASE + WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(Message.WParam);
        // A disabled edit draws grey text unless its background is already grey, where grey text
        // would not show.
        const TColor text = !Enabled() && Color() != clGrayText ? clGrayText : Font()->Color();
        SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(text)));
        SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(Color())));
        // The control's brush is returned so the background is painted in Color.
        Message.Result = reinterpret_cast<LRESULT>(BrushHandle());
        return;
    }
    case WM_PAINT:
        if (!Enabled()) {
            PaintDisabledText(reinterpret_cast<HDC>(Message.WParam));
            return;
        }
        break;
    case WM_NCCALCSIZE:
        // The default client size comes first; FitClientToFrame then widens it for a themed
        // border.
        TTkExCustomMaskEdit::WndProc(Message);
        FitClientToFrame(Message);
        return;
    case WM_NCPAINT:
        if (PaintThemedFrame()) {
            Message.Result = 0;
            return;
        }
        break;
    case WM_NCHITTEST:
        TTkExCustomMaskEdit::WndProc(Message);
        if (Message.Result == HTCLIENT && ShowButton() && !ComponentState().Contains(csDesigning)) {
            // The coordinates are taken as signed, since screen positions left of or above the
            // primary monitor are negative.
            POINT at{static_cast<short>(LOWORD(Message.LParam)),
                     static_cast<short>(HIWORD(Message.LParam))};
            ::ScreenToClient(Handle(), &at);
            // Points at or right of the host's left edge are reported as border rather than client
            // area.
            if (at.x >= host_->Left())
                Message.Result = HTBORDER;
        }
        return;
    default:
        break;
    }
    TTkExCustomMaskEdit::WndProc(Message);
}

void TTkCustomComboEdit::Change() {
    // While the popup is open a text change goes to PopupChange instead of the usual change
    // handling.
    if (popupVisible_)
        PopupChange();
    else
        TTkExCustomMaskEdit::Change();
}

