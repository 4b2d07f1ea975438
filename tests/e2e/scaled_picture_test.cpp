// The field's picture on a scaled screen, found on the screenshot itself:
// every grid line and the outline one width in device pixels, vertical and
// horizontal alike (as many as one client pixel covers wholly, at least
// one), where the scale puts their client pixels, in exact colours with
// nothing blended; every disc round at device resolution and of one size and
// shape. Scale 1 is here too: the picture the others grow from.
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

#include "field_layout.h"
#include "program_session.h"

namespace {

// Organisms in the four corners, side by side in the middle and here and
// there between.
const std::vector<TCellMark> Placed{
    {0, 0, 'B'},  {31, 24, 'B'}, {15, 12, 'B'}, {7, 3, 'B'},  {30, 1, 'B'},
    {31, 0, 'V'}, {0, 24, 'V'},  {16, 12, 'V'}, {3, 20, 'V'}, {22, 17, 'V'},
};

// A disc's coloured inside spans 16 client pixels at scale 1: its 18-pixel
// box less a white outline on each side. An independent copy of the
// program's disc size, kept here on purpose.
constexpr int DiscInsideSize = 16, DiscBoxSize = 18;

class ScaledPicture : public ProgramTest, public ::testing::WithParamInterface<TScale> {
protected:
  TSessionOptions Options() const override { return ScaledOptions(GetParam()); }

  // Places the organisms and finds the field.
  ::testing::AssertionResult PlaceAndFind() {
    Session->ChooseKind(TKind::Bacteria);
    for (const TCellMark& cell : Placed) {
      if (cell.Letter == 'B') {
        Session->ClickCell(cell.Col, cell.Row);
      }
    }
    Session->ChooseKind(TKind::Viruses);
    for (const TCellMark& cell : Placed) {
      if (cell.Letter == 'V') {
        Session->ClickCell(cell.Col, cell.Row);
      }
    }
    if (auto shown = Session->ShowsField(FieldWith(Placed), "placed"); !shown) {
      return shown;
    }
    return ShowsFieldLayout(*Session, Layout, "placed");
  }

  TFieldLayout Layout;
};

std::string Pixel(TPoint at, TRgb c) {
  return "(" + std::to_string(at.X) + "," + std::to_string(at.Y) + ") is " + std::to_string(c.R) +
         "," + std::to_string(c.G) + "," + std::to_string(c.B);
}

// What is wrong with the lines of one axis: each `Line()` device pixels
// wide, line k starting where the scale puts client pixel `start` + k
// `pitch`, the last (the right or bottom outline) ending where the field
// ends.
std::string LineDefects(const char* axis, const std::vector<TSpan>& lines, int origin, int start,
                        int pitch, int end, TScale scale) {
  std::ostringstream out;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const bool outline = k + 1 == lines.size();
    const int first = outline ? origin + scale.Device(end) - scale.Line()
                              : origin + scale.Device(start + pitch * static_cast<int>(k));
    if (lines[k].Width != scale.Line() || lines[k].First != first) {
      out << axis << " line " << k << " covers " << lines[k].First << ".." << lines[k].Last()
          << " instead of " << first << ".." << first + scale.Line() - 1 << "; ";
    }
  }
  return out.str();
}

TEST_P(ScaledPicture, LinesAreOneWidthWhereTheScalePutsThem) {
  ASSERT_TRUE(PlaceAndFind());
  const TScale scale = GetParam();
  const int pitch = (FieldArea.Right - FieldArea.Left) / ColCount;
  const std::string defects = LineDefects("vertical", Layout.Verticals, Session->Client().X,
                                          FieldArea.Left, pitch, FieldArea.Right, scale) +
                              LineDefects("horizontal", Layout.Horizontals, Session->Client().Y,
                                          FieldArea.Top, pitch, FieldArea.Bottom, scale);
  EXPECT_EQ(defects, "") << "screenshot: " << Session->Keep("lines");
}

TEST_P(ScaledPicture, ColoursAreExact) {
  ASSERT_TRUE(PlaceAndFind());
  const TImage& screen = Session->Last();
  const TRect box = Layout.Box();
  std::string blended;
  int count = 0;
  for (int y = box.Top; y < box.Bottom; ++y) {
    for (int x = box.Left; x < box.Right; ++x) {
      const TRgb c = screen.At(x, y);
      if (c != Black && c != White && c != Green && count++ == 0) {
        blended = Pixel({x, y}, c);
      }
    }
  }
  EXPECT_EQ(count, 0) << "pixels neither black, white nor green in the field, the first " << blended
                      << "; screenshot: " << Session->Keep("colours");

  std::string outside;
  for (int x = box.Left - 1; x <= box.Right; ++x) {
    for (const int y : {box.Top - 1, box.Bottom}) {
      if (screen.At(x, y) != SkyBlue && outside.empty()) {
        outside = Pixel({x, y}, screen.At(x, y));
      }
    }
  }
  for (int y = box.Top - 1; y <= box.Bottom; ++y) {
    for (const int x : {box.Left - 1, box.Right}) {
      if (screen.At(x, y) != SkyBlue && outside.empty()) {
        outside = Pixel({x, y}, screen.At(x, y));
      }
    }
  }
  EXPECT_EQ(outside, "") << "not sky blue around the field; screenshot: "
                         << Session->Keep("colours");

  // Every cell's inside is white all along its edges: nothing reaches from
  // a line into a cell, and discs keep clear of the lines.
  std::string edge;
  for (int col = 0; col < ColCount && edge.empty(); ++col) {
    for (int row = 0; row < RowCount && edge.empty(); ++row) {
      const TRect in = Layout.Inside(col, row);
      for (int x = in.Left; x < in.Right; ++x) {
        for (const int y : {in.Top, in.Bottom - 1}) {
          if (screen.At(x, y) != White && edge.empty()) {
            edge = Pixel({x, y}, screen.At(x, y));
          }
        }
      }
      for (int y = in.Top; y < in.Bottom; ++y) {
        for (const int x : {in.Left, in.Right - 1}) {
          if (screen.At(x, y) != White && edge.empty()) {
            edge = Pixel({x, y}, screen.At(x, y));
          }
        }
      }
    }
  }
  EXPECT_EQ(edge, "") << "a cell's inside is not white along its edge; screenshot: "
                      << Session->Keep("colours");
}

// What keeps a disc from being round: the pixels whose centres lie inside
// the circle that fills its box, give or take one pixel at either end of
// each row and column, mirror-symmetric both ways and about its diagonal.
std::string RoundnessDefect(const TShape& disc) {
  const int d = disc.Width();
  if (disc.Height() != d) {
    return "it is " + std::to_string(d) + " wide but " + std::to_string(disc.Height()) + " high";
  }
  const auto at = [&](int x, int y) {
    return disc.Rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#';
  };
  for (int y = 0; y < d; ++y) {
    for (int x = 0; x < d; ++x) {
      if (at(x, y) != at(d - 1 - x, y) || at(x, y) != at(x, d - 1 - y) || at(x, y) != at(y, x)) {
        return "it is not symmetric at (" + std::to_string(x) + "," + std::to_string(y) + ")";
      }
    }
  }
  const double r = d / 2.0;
  for (int y = 0; y < d; ++y) {
    const std::string& row = disc.Rows[static_cast<std::size_t>(y)];
    const std::size_t firstAt = row.find('#');
    if (firstAt == std::string::npos || row.find('.', firstAt) < row.rfind('#')) {
      return "row " + std::to_string(y) + " is not one run";
    }
    const auto first = static_cast<int>(firstAt);
    const auto last = static_cast<int>(row.rfind('#'));
    const double dy = y + 0.5 - r;
    const double half = std::sqrt(std::max(0.0, r * r - dy * dy));
    const int idealFirst = static_cast<int>(std::ceil(r - half - 0.5));
    const int idealLast = static_cast<int>(std::floor(r + half - 0.5));
    if (std::abs(first - idealFirst) > 1 || std::abs(last - idealLast) > 1) {
      return "row " + std::to_string(y) + " runs " + std::to_string(first) + ".." +
             std::to_string(last) + " where a circle runs " + std::to_string(idealFirst) + ".." +
             std::to_string(idealLast);
    }
  }
  return {};
}

// True when the disc is made of whole ratio x ratio blocks of device pixels
// lined up with the client area: a disc drawn at scale 1 and blown up.
bool MadeOfBlocks(const TShape& disc, TPoint client, int ratio) {
  const auto filled = [&](int x, int y) { // screen pixels
    const int col = x - disc.Origin.X, row = y - disc.Origin.Y;
    return col >= 0 && row >= 0 && col < disc.Width() && row < disc.Height() &&
           disc.Rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] == '#';
  };
  for (int y = disc.Origin.Y; y < disc.Origin.Y + disc.Height(); ++y) {
    for (int x = disc.Origin.X; x < disc.Origin.X + disc.Width(); ++x) {
      // The first pixel of the block (x, y) lies in.
      const int blockX = x - (x - client.X) % ratio, blockY = y - (y - client.Y) % ratio;
      if (filled(x, y) != filled(blockX, blockY)) {
        return false;
      }
    }
  }
  return true;
}

TEST_P(ScaledPicture, DiscsAreRoundAndAlike) {
  ASSERT_TRUE(PlaceAndFind());
  const TScale scale = GetParam();
  const TShape first = ShapeIn(Session->Last(), Layout.Inside(Placed[0].Col, Placed[0].Row), Black);
  ASSERT_FALSE(first.Empty()) << "screenshot: " << Session->Keep("discs");
  const TRect firstInside = Layout.Inside(Placed[0].Col, Placed[0].Row);
  for (const TCellMark& cell : Placed) {
    const TRect inside = Layout.Inside(cell.Col, cell.Row);
    const TShape disc = ShapeIn(Session->Last(), inside, cell.Letter == 'B' ? Black : Green);
    EXPECT_EQ(disc.Text(), first.Text())
        << "the disc in (" << cell.Col << "," << cell.Row << ") differs from the one in ("
        << Placed[0].Col << "," << Placed[0].Row << "); screenshot: " << Session->Keep("discs");
    EXPECT_TRUE(disc.Origin.X - inside.Left == first.Origin.X - firstInside.Left &&
                disc.Origin.Y - inside.Top == first.Origin.Y - firstInside.Top)
        << "the disc in (" << cell.Col << "," << cell.Row
        << ") sits elsewhere in its cell; screenshot: " << Session->Keep("discs");
  }

  const std::string defect = RoundnessDefect(first);
  EXPECT_EQ(defect, "") << "the disc is not round:\n"
                        << first.Text() << "screenshot: " << Session->Keep("discs");
  EXPECT_GE(first.Width(), static_cast<int>(std::floor(DiscInsideSize * scale.Ratio)))
      << "the disc is smaller than at scale 1; screenshot: " << Session->Keep("discs");
  EXPECT_LE(first.Width(), scale.Device(DiscBoxSize))
      << "the disc is larger than its box; screenshot: " << Session->Keep("discs");
  if (scale.Integral() && scale.Ratio >= 2) {
    EXPECT_FALSE(MadeOfBlocks(first, Session->Client(), static_cast<int>(scale.Ratio)))
        << "the disc is a scale-1 disc blown up:\n"
        << first.Text() << "screenshot: " << Session->Keep("discs");
  }
}

INSTANTIATE_TEST_SUITE_P(Field, ScaledPicture,
                         ::testing::Values(TScale{1}, TScale{2}, TScale{1.5}, TScale{1.25}),
                         [](const auto& info) { return "Scale" + info.param.Name(); });

} // namespace
