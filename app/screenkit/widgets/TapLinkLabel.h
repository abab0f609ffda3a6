#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/TextLayout.h"
#include "platform/views/PaintedText.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

// A label that finds links in its text, styles them and reports taps on
// them: user handles (@name), hashtags (#tag), web addresses, and runs of
// an attributed text marked with "Tappable" true (the community screens
// mark an author's name so that a tap opens the author's profile).
//
// The label lays out, draws and hit-tests its text with one TextLayout, so
// the styling, the drawing and the tapped character always agree. Texts are
// plain text: nothing in them is read as markup. The label only reports
// links; whoever handles a web-address tap checks isOpenableUrl() before
// opening anything, because the texts come from the service and its users.
//
// A press on a link highlights it; releasing on a link without having moved
// calls the handler of the link's kind. A press elsewhere is left to the
// parent widget (a cell keeps getting its clicks). By keyboard, a label
// with a link that has a handler takes the focus from Tab: its first link
// (its last, from Shift+Tab) is highlighted, Left and Right move between
// such links, and Return, Enter or space call the highlighted one's
// handler. Main thread only.
class TapLinkLabel : public QWidget, public platform::ui::PaintsOwnText
{
    Q_OBJECT
public:
    enum LinkType { UserHandle = 0, Hashtag = 1, URL = 2, TappableText = 3 };

    // Bits of linkDetectionTypes(). Tappable text has no bit of its own: it
    // is found whenever handles or hashtags are.
    static constexpr unsigned kLinkDetectionUserHandle = 1u << 0;
    static constexpr unsigned kLinkDetectionHashtag = 1u << 1;
    static constexpr unsigned kLinkDetectionURL = 1u << 2;
    static constexpr unsigned kLinkDetectionAll = ~0u;

    struct Link
    {
        LinkType linkType;
        platform::ui::TextRange range;
        QString link;
        // Tappable text only: the attributes of the run's first character,
        // with every key the caller put there (user id, author record).
        std::optional<QVariantMap> attributes;
    };

    // label, link text, link range, the link's attributes (empty unless the
    // link is tappable text).
    using LinkTapHandler = std::function<void(TapLinkLabel *label, const QString &link,
                                              platform::ui::TextRange range, const QVariantMap &attributes)>;

    explicit TapLinkLabel(QWidget *parent = nullptr);
    TapLinkLabel(const QRect &frame, QWidget *parent);
    ~TapLinkLabel() override;

    // Whether a link text found in outside text may be opened as a web page:
    // only http and https addresses (a bare "www.example.com" counts as
    // http). Callers of the web-address handler check this first.
    static bool isOpenableUrl(const QString &link);

    // When the text has a paragraph style at its first character, a copy in
    // which that style, with word wrapping, covers the whole text.
    static platform::ui::AttributedString sanitizeAttributedString(const platform::ui::AttributedString &text);

    // --- The label's text and look ---
    QString text() const { return m_text; }
    // Loads the text as one run with the label-wide attributes and forgets
    // any attributed text.
    void setText(const QString &text);
    const std::optional<platform::ui::AttributedString> &attributedText() const { return m_attributedText; }
    void setAttributedText(const platform::ui::AttributedString &text);

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    QColor highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(const QColor &color);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    platform::ui::TextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(platform::ui::TextAlignment alignment);
    // 0 means no limit; 1 by default.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    platform::ui::LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(platform::ui::LineBreakMode mode);
    // The default colour of links; system blue unless set.
    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor &color);

    // --- Links ---
    bool isAutomaticLinkDetectionEnabled() const { return m_automaticLinkDetectionEnabled; }
    void setAutomaticLinkDetectionEnabled(bool enabled);
    unsigned linkDetectionTypes() const { return m_linkDetectionTypes; }
    void setLinkDetectionTypes(unsigned types);
    // Matches whose lower-case form is in the set are not links.
    QSet<QString> ignoredKeywords() const { return m_ignoredKeywords; }
    void setIgnoredKeywords(const QSet<QString> &keywords);
    // The background of a link while pressed; an invalid colour shows none.
    QColor selectedLinkBackgroundColor() const { return m_selectedLinkBackgroundColor; }
    void setSelectedLinkBackgroundColor(const QColor &color);
    // When on, web-address links also carry the link attribute. Changing it
    // (like setAttributes) sets the text again from the plain text.
    bool systemURLStyle() const { return m_systemURLStyle; }
    void setSystemURLStyle(bool on);
    // Link styling by kind; an empty set removes the kind's own styling.
    void setAttributes(const platform::ui::TextAttributes &attributes, LinkType linkType);
    // The kind's styling, or the tint colour as foreground colour.
    platform::ui::TextAttributes attributesForLinkType(LinkType linkType) const;

    void setUserHandleLinkTapHandler(LinkTapHandler handler);
    void setHashtagLinkTapHandler(LinkTapHandler handler);
    void setUrlLinkTapHandler(LinkTapHandler handler);
    void setTappableTextLinkTapHandler(LinkTapHandler handler);

    // The links of the loaded text: tappable runs, then handles, hashtags
    // and web addresses, each in text order. Empty with detection off.
    const QList<Link> &linkRanges() const { return m_linkRanges; }
    // The links a press reaches (their kind has a handler), in the order of
    // linkRanges().
    QList<Link> pressableLinks() const;
    // Calls the handler of the link the keyboard highlights (the first
    // pressable one when none is); false when there is none.
    bool pressKeyboardLink();
    // The link under a point in the label's coordinates.
    std::optional<Link> linkAtPoint(const QPointF &point) const;
    // The highlighted link's range; length 0 when none.
    platform::ui::TextRange selectedRange() const { return m_selectedRange; }
    // The text as laid out and drawn, link styling and highlight included.
    const platform::ui::AttributedString &textStorage() const { return m_layout.text(); }
    // The layout of the text storage at the label's current size (a hidden
    // widget gets its resize events only when shown).
    const platform::ui::TextLayout &textLayout() const;
    // The text as drawn, run by run.
    QList<platform::ui::PaintedText> paintedTexts() const override;

    // --- Size ---
    // The rectangle the text takes in `bounds` with at most `lines` lines
    // (0: no limit), whole points, centred vertically when shorter.
    QRectF textRectForBounds(const QRectF &bounds, int lines) const;
    // The text's size at the current width (any width when the label has
    // none yet), up to 1000 points high, within numberOfLines().
    QSizeF intrinsicContentSize() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Calls the handler of the link's kind; false when the label is gone.
    bool press(const Link &link);
    // Tab reaches the label while it holds a pressable link.
    void updateKeyboardReach();
    void highlightKeyboardLink(int index);
    void setUp();
    void loadText(const platform::ui::AttributedString &text);
    // After a change of the look or of detection: the attributed text when
    // there is one, else the plain text with the label-wide attributes.
    void reloadText();
    platform::ui::TextAttributes labelWideAttributes() const;
    QList<Link> findLinks(const platform::ui::AttributedString &text);
    bool isIgnored(const QString &match) const;
    void setSelectedRange(platform::ui::TextRange range);
    void cancelTouch();
    QPointF glyphOrigin() const;
    platform::ui::TextContainer containerFor(const QSizeF &size, int lines) const;
    const LinkTapHandler &handlerFor(LinkType type) const;

    QString m_text;
    std::optional<platform::ui::AttributedString> m_attributedText;
    QColor m_textColor = Qt::black;
    QColor m_highlightedTextColor;
    bool m_highlighted = false;
    platform::ui::TextAlignment m_textAlignment = platform::ui::TextAlignment::Natural;
    int m_numberOfLines = 1;
    platform::ui::LineBreakMode m_lineBreakMode = platform::ui::LineBreakMode::TruncatingTail;
    QColor m_tintColor;

    bool m_automaticLinkDetectionEnabled = true;
    unsigned m_linkDetectionTypes = kLinkDetectionAll;
    QSet<QString> m_ignoredKeywords;
    QColor m_selectedLinkBackgroundColor;
    bool m_systemURLStyle = false;
    QMap<int, platform::ui::TextAttributes> m_linkAttributes;
    LinkTapHandler m_userHandleLinkTapHandler;
    LinkTapHandler m_hashtagLinkTapHandler;
    LinkTapHandler m_urlLinkTapHandler;
    LinkTapHandler m_tappableTextLinkTapHandler;

    mutable platform::ui::TextLayout m_layout;
    QList<Link> m_linkRanges;
    platform::ui::TextRange m_selectedRange;
    bool m_touchActive = false;
    // The pressable link the keyboard is on; -1 when none.
    int m_keyboardLink = -1;
    bool m_isTouchMoved = false;
    QPointF m_touchStart;
};
