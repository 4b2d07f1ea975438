// Labels: the width follows the text, the text sits at the top left in black,
// and the form's colour shows around it.
#include <algorithm>

#include <QLabel>
#include <QTest>

#include "platform/form.h"
#include "platform/label.h"

namespace {

const TFont kSerif{QStringLiteral("Times New Roman"), 16, false};
const TFont kItalic{QStringLiteral("Times New Roman"), 16, true};

} // namespace

// Lets a QTest data column carry a TFont. The macro specialises a Qt template, so it has to stand
// outside the unnamed namespace, which is why that is closed and reopened around it.
Q_DECLARE_METATYPE(TFont)

namespace {

// Smoothed glyph edges blend with the background, so text is recognised by the darker half of the
// 0 to 255 lightness range, not by exact black.
bool IsDark(QColor colour) {
  return colour.lightness() < 128;
}

// Pixels of the client area as shown.
QImage Shown(const TForm& form) {
  // grab() renders the client widget together with its children, so labels are in the picture even
  // though these tests never show the form.
  return form.Client()->grab().toImage();
}

} // namespace

class LabelTest : public QObject {
  Q_OBJECT

private slots:
  void autoSize_data();
  void autoSize();
  void widthFollowsTheText();
  void autoSizedWidthHoldsAllTheInk_data();
  void autoSizedWidthHoldsAllTheInk();
  void textTopLeftOnTheFormsColour();
};

void LabelTest::autoSize_data() {
  QTest::addColumn<QString>("caption");
  QTest::addColumn<bool>("autoSize");
  // Chooses which width check autoSize() applies to the row.
  QTest::addColumn<bool>("keepsGivenWidth");

  QTest::newRow("autosize fits the text") << QStringLiteral("Bacteria: 12") << true << false;
  QTest::newRow("autosize with no text is empty") << QString() << true << false;
  QTest::newRow("without autosize the width stays")
      << QStringLiteral("Bacteria: 12") << false << true;
  QTest::newRow("without autosize no text keeps the width") << QString() << false << true;
}

void LabelTest::autoSize() {
  QFETCH(QString, caption);
  QFETCH(bool, autoSize);
  QFETCH(bool, keepsGivenWidth);

  TForm form;
  form.SetClientSize(400, 100);
  TLabel label(form);
  label.SetAutoSize(autoSize);
  label.SetFont(kSerif);
  label.SetBounds(10, 20, 300, 30);
  // Set last, after the bounds gave a width of 300, so an autosized label has to drop that width
  // when the text arrives.
  label.SetCaption(caption);

  const QRect geometry = label.Widget()->geometry();
  QCOMPARE(label.Caption(), caption);
  QCOMPARE(geometry.topLeft(), QPoint(10, 20));
  QCOMPARE(geometry.height(), 30);
  if (keepsGivenWidth) {
    QCOMPARE(geometry.width(), 300);
  } else if (caption.isEmpty()) {
    QCOMPARE(geometry.width(), 0);
  } else {
    const int advance = QFontMetrics(label.Widget()->font()).horizontalAdvance(caption);
    QVERIFY(geometry.width() >= advance);
    // A few pixels beyond the advance are allowed, since glyphs may lean out of it, but the label
    // must still fit closely.
    QVERIFY(geometry.width() <= advance + 3);
  }
}

void LabelTest::widthFollowsTheText() {
  TForm form;
  form.SetClientSize(400, 100);
  TLabel label(form);
  label.SetFont(kSerif);
  label.SetBounds(10, 20, 300, 30);
  label.SetCaption(QStringLiteral("1"));
  const int one = label.Widget()->width();
  label.SetCaption(QStringLiteral("1000"));
  const int thousand = label.Widget()->width();
  label.SetCaption(QStringLiteral("1"));

  QVERIFY(one > 0);
  QVERIFY(thousand > one);
  // Going back to the short text must shrink the label to exactly its first width, so the width
  // depends on the text and not on earlier captions.
  QCOMPARE(label.Widget()->width(), one);
  QCOMPARE(label.Widget()->height(), 30);
}

void LabelTest::autoSizedWidthHoldsAllTheInk_data() {
  QTest::addColumn<TFont>("font");

  QTest::newRow("upright text") << kSerif;
  QTest::newRow("italic text leaning out") << kItalic;
}

// Drawn in a wide label first, the text's ink must end inside the width that
// autosize gives it.
void LabelTest::autoSizedWidthHoldsAllTheInk() {
  QFETCH(TFont, font);
  // Ends in an f, whose italic shape can reach past its advance width.
  const QString caption = QStringLiteral("Вирусов: 17 f");

  TForm form;
  form.SetClientSize(400, 100);
  form.SetColor(clWhite);
  TLabel label(form);
  label.SetFont(font);
  label.SetCaption(caption);
  // Autosize is not switched on here, so the test relies on it being the default: if the given
  // width of 0 were kept, the final comparison with the ink would fail.
  label.SetBounds(0, 0, 0, 30);
  const int fitted = label.Widget()->width();
  label.SetAutoSize(false);
  // Wide enough that the label cannot clip the text, so the ink found is its full extent.
  label.SetBounds(0, 0, 400, 30);

  const QImage shown = Shown(form);
  int inkEnd = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 400; ++x) {
      if (shown.pixelColor(x, y) != Qt::white) {
        // One past the last inked column, which makes it comparable to a width: ink in column 56
        // needs a label 57 wide.
        inkEnd = std::max(inkEnd, x + 1);
      }
    }
  }
  // With nothing drawn, inkEnd would stay 0 and the next check would pass without proving
  // anything.
  QVERIFY(inkEnd > 0);
  QVERIFY2(inkEnd <= fitted,
           qPrintable(QStringLiteral("ink to %1, label %2").arg(inkEnd).arg(fitted)));
}

void LabelTest::textTopLeftOnTheFormsColour() {
  TForm form;
  form.SetClientSize(300, 100);
  form.SetColor(clSkyBlue);
  TLabel label(form);
  label.SetFont(kSerif);
  label.SetAutoSize(false);
  label.SetBounds(20, 10, 200, 60);
  label.SetCaption(QStringLiteral("Generation 1"));

  const QImage shown = Shown(form);
  int dark = 0;
  int other = 0;
  for (int y = 10; y < 70; ++y) {
    for (int x = 20; x < 220; ++x) {
      const QColor colour = shown.pixelColor(x, y);
      // The label covers rows 10 to 69. Its first 20 rows should hold the single line of text, and
      // the 40 below must show nothing but the form's colour.
      const bool top = y < 30;
      if (top && IsDark(colour)) {
        ++dark;
      } else if (!top && colour != ToQColor(clSkyBlue)) {
        ++other;
      }
    }
  }
  QVERIFY2(dark > 0, "no black text in the label's top rows");
  QCOMPARE(other, 0); // below the line of text: the form's colour, no label background
  QCOMPARE(shown.pixelColor(215, 15), ToQColor(clSkyBlue)); // right of the text
}

QTEST_MAIN(LabelTest)
#include "label_test.moc"
