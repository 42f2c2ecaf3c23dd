// A model of the form designer's editing, written for the property test
// from the placement, command and form setup rules alone: its own element
// records, its own arithmetic and its own undo copies, sharing no code with
// the designer. Lengths are thousandths of an inch from the form's
// top-left; the canvas has 96 pixels per inch on both axes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace designer_model {

enum Kind { kData = 0, kText = 1, kPicture = 2, kRect = 3, kLine = 4, kBarcode = 5 };

struct El {
  int l = 0, t = 0, r = 0, b = 0;
  int kind = kText;
  int band = 0;
  int variant = 0;
  int item = 0;
  int pen = 0;
  bool sel = false, inactive = false, hidden = false, own = false;
  bool operator==(const El&) const = default;
};

struct Lay {
  int fl = 0, ft = 0, fr = 0, fb = 0;
  std::vector<El> els;
  bool operator==(const Lay&) const = default;
};

constexpr int kSheet = 20000;
constexpr int kPpi = 96;

inline int Round(double x) { return static_cast<int>(x < 0 ? x - 0.5 : x + 0.5); }
inline int Px(int pixels) { return Round(pixels * 1000.0 / kPpi); }
inline bool RowBand(int band) { return band == 1 || band == 3 || band == 4; }
inline bool Shown(const El& e) { return !e.inactive && !e.hidden; }

inline Lay Unselected(Lay lay) {
  for (El& e : lay.els) e.sel = false;
  return lay;
}

struct Model {
  Lay lay;
  std::optional<Lay> saved, cur, prev;
  int suppressed = 0;
  int variant = 0;
  bool snap = false;
  int gridIndex = 0;
  bool metric = false;
  std::vector<El> clip;
  std::vector<El> fields;  // data fields offered: item, band, variant, size

  int Selected() const {
    return static_cast<int>(std::count_if(lay.els.begin(), lay.els.end(), [](const El& e) { return e.sel; }));
  }
  bool Changed() const { return saved && !(Unselected(lay) == *saved); }
  bool UndoAvailable() const { return prev.has_value(); }

  // Grid spacing in inches.
  double G() const {
    if (metric) {
      const double cm[] = {0.25, 0.5, 0.75, 1.0, 5.0};
      return (gridIndex >= 0 && gridIndex <= 4 ? cm[gridIndex] : 1.0) / 2.54;
    }
    const double in[] = {0.125, 0.1875, 0.25, 0.3125, 0.375};
    return gridIndex >= 0 && gridIndex <= 4 ? in[gridIndex] : 1.0;
  }
  bool Snapping() const { return snap && G() > 0; }

  // --- undo -----------------------------------------------------------
  void Snapshot(bool before) {
    if (suppressed) return;
    if (before) {
      prev.reset();
    } else {
      prev = cur;
    }
    cur = lay;
  }
  void ResetUndo() { cur.reset(), prev.reset(); }
  bool Undo() {
    if (!prev) return false;
    lay = *prev;
    prev.reset();
    Snapshot(false);
    return true;
  }

  // --- placement ------------------------------------------------------
  void InForm(El* e) const {
    int l = e->l + lay.fl, r = e->r + lay.fl, t = e->t + lay.ft, b = e->b + lay.ft;
    const int fw = lay.fr - lay.fl, fh = lay.fb - lay.ft;
    if (b - t >= fh) t = lay.ft, b = lay.fb > 90 ? lay.fb - 90 : lay.fb;
    if (r - l >= fw) l = lay.fl, r = lay.fr > 90 ? lay.fr - 90 : lay.fr;
    const int w = r - l, h = b - t;
    if (t < lay.ft) {
      t = lay.ft;
    } else if (t > lay.fb) {
      t = lay.fb - h;
    }
    if (l < lay.fl) {
      l = lay.fl;
    } else if (l >= lay.fr) {
      l = lay.fr - w;
    }
    e->l = l - lay.fl, e->r = l + w - lay.fl, e->t = t - lay.ft, e->b = t + h - lay.ft;
  }
  void OnSheet(El* e) const {
    auto shift = [](int* a, int* c, int by) { *a += by, *c += by; };
    if (lay.fl + e->r > kSheet) shift(&e->l, &e->r, kSheet - lay.fl - e->r);
    if (lay.fl + e->l < 0) shift(&e->l, &e->r, -(lay.fl + e->l));
    if (lay.ft + e->b > kSheet) shift(&e->t, &e->b, kSheet - lay.ft - e->b);
    if (lay.ft + e->t < 0) shift(&e->t, &e->b, -(lay.ft + e->t));
  }
  // The move of one coordinate (thousandths of an inch) to its nearest grid
  // point, half away from zero, truncated to whole thousandths; worked in
  // integers: inches in sixteen-thousandths, centimetres in
  // hundred-thousandths.
  long long SnapMove(int position) const {
    long long p = 0, g = 0, perThousandth = 0;
    if (metric) {
      const long long hundredthsOfCm[] = {25, 50, 75, 100, 500};
      g = (gridIndex >= 0 && gridIndex <= 4 ? hundredthsOfCm[gridIndex] : 100) * 1000;
      p = position * 254LL, perThousandth = 254;
    } else {
      const long long sixteenThousandths[] = {2000, 3000, 4000, 5000, 6000};
      g = gridIndex >= 0 && gridIndex <= 4 ? sixteenThousandths[gridIndex] : 16000;
      p = position * 16LL, perThousandth = 16;
    }
    const long long n = p >= 0 ? (2 * p + g) / (2 * g) : -((-2 * p + g) / (2 * g));
    return (n * g - p) / perThousandth;
  }
  void Snap(El* e) const {
    const int dx = static_cast<int>(SnapMove(e->l)), dy = static_cast<int>(SnapMove(e->t));
    e->l += dx, e->r += dx, e->t += dy, e->b += dy;
    const int fw = lay.fr - lay.fl, fh = lay.fb - lay.ft;
    if (e->r - e->l >= fw || e->b - e->t >= fh) return;
    const int step = static_cast<int>(G() * 1000);
    while (e->t < 0) e->t += step, e->b += step;
    while (e->l < 0) e->l += step, e->r += step;
    while (e->t > fh || e->b > fh) e->t -= step, e->b -= step;
    while (e->l > fw || e->r > fw) e->l -= step, e->r -= step;
  }
  void Constrain(El* e, bool offset, bool noSnap) const {
    InForm(e);
    if (offset) e->l += 250, e->r += 250, e->t += 250, e->b += 250;
    OnSheet(e);
    if (!noSnap && Snapping()) Snap(e);
  }

  // --- clicks ---------------------------------------------------------
  bool Hits(const El& e, int x, int y) const {
    int l = e.l, t = e.t, r = e.r, b = e.b;
    if (e.kind == kLine) {
      if (t == b) b = t + Px(e.pen + 1);
      if (l == r) r = l + Px(e.pen + 1);
      const int m = Px(e.pen + 2);
      l -= m, t -= m, r += m, b += m;
    } else {
      const int s = e.sel ? Px(2 * (e.kind == kRect ? e.pen : 1) + 2) : Px(4);
      l = std::min(l, r - s), t = std::min(t, b - s);
    }
    return x >= l && x < r && y >= t && y < b;
  }
  void Click(int x, int y, bool shift) {
    ResetUndo();
    int hit = -1;
    for (std::size_t i = 0; i < lay.els.size() && hit < 0; ++i) {
      const El& e = lay.els[i];
      if (Shown(e) && e.variant == variant && Hits(e, x, y)) hit = static_cast<int>(i);
    }
    if (hit < 0) {
      if (!shift) ClearSelection();
      return;
    }
    El& e = lay.els[static_cast<std::size_t>(hit)];
    if (shift) {
      e.sel = !e.sel;
    } else if (!e.sel) {
      ClearSelection();
      e.sel = true;
    }
  }
  void ClearSelection() {
    for (El& e : lay.els) e.sel = false;
  }

  // --- moves ----------------------------------------------------------
  bool Move(int dxPixels, int dyPixels) {
    const int dx = Px(dxPixels), dy = Px(dyPixels);
    bool bands[16] = {};
    for (const El& e : lay.els) {
      if (!e.sel) continue;
      const int l = lay.fl + std::min(e.l, e.r) + dx, r = lay.fl + std::max(e.l, e.r) + dx;
      const int t = lay.ft + std::min(e.t, e.b) + dy, b = lay.ft + std::max(e.t, e.b) + dy;
      if (l < 0 || r > kSheet || t < 0 || b > kSheet) return false;
      if ((dy != 0 || Snapping()) && RowBand(e.band)) bands[e.band] = true;
    }
    for (El& e : lay.els) {
      if (e.sel) {
        e.l += dx, e.r += dx, e.t += dy, e.b += dy;
        Constrain(&e, false, false);
      } else if (e.variant == variant && bands[e.band]) {
        e.t += dy, e.b += dy;
        Constrain(&e, false, false);
      }
    }
    return true;
  }
  void Drag(int dxPixels, int dyPixels) {
    Snapshot(true);
    Move(dxPixels, dyPixels);
    Snapshot(false);
  }
  void Arrow(int key) {
    const int step = static_cast<int>((Snapping() ? kPpi * G() : 1.0) / 2 + 1);
    if (Selected() == 0) return;
    if (!UndoAvailable()) Snapshot(true), Snapshot(false);
    Move(key == 0 ? step : key == 1 ? -step : 0, key == 2 ? step : key == 3 ? -step : 0);
    if (cur && !suppressed) cur = lay;  // the series' end, for Undo again
  }

  // --- resizing and lines ---------------------------------------------
  // The edges the handle moves: its corner or edge, a picture's edge handle
  // dragging the next edge along; moved edges kept 100 from the opposite
  // edge and between the form's edge and the sheet's.
  El Resized(El e, int handle, int dx, int dy) const {
    const El was = e;
    const bool pic = e.kind == kPicture;
    switch (handle) {
      case 1: e.l += dx, e.t += dy; break;
      case 2: e.r += dx, e.t += dy; break;
      case 3: e.l += dx, e.b += dy; break;
      case 4: e.r += dx, e.b += dy; break;
      case 5: e.t += dy; if (pic) e.l += dy; break;
      case 6: e.r += dx; if (pic) e.b += dx; break;
      case 7: e.l += dx; if (pic) e.t += dx; break;
      case 8: e.b += dy; if (pic) e.r += dy; break;
    }
    const int maxX = kSheet - lay.fl, maxY = kSheet - lay.ft;
    if (e.l != was.l) e.l = std::clamp(e.l, 0, std::max(0, e.r - 100));
    if (e.r != was.r) e.r = std::clamp(e.r, std::min(maxX, e.l + 100), maxX);
    if (e.t != was.t) e.t = std::clamp(e.t, 0, std::max(0, e.b - 100));
    if (e.b != was.b) e.b = std::clamp(e.b, std::min(maxY, e.t + 100), maxY);
    return e;
  }
  static void Fit(El* e, double ratio, int handle) {
    if (ratio == 0 || handle < 1 || handle > 8) return;
    int w = e->r - e->l, h = e->b - e->t;
    if (w / ratio <= h) {
      h = static_cast<int>(w / ratio);
    } else {
      w = static_cast<int>(ratio * h);
    }
    if (handle == 2 || handle == 4 || handle == 6 || handle == 8) {
      e->r = e->l + w;
    } else {
      e->l = e->r - w;
    }
    if (handle == 3 || handle == 4 || handle == 6 || handle == 8) {
      e->b = e->t + h;
    } else {
      e->t = e->b - h;
    }
  }
  void Resize(std::size_t at, int handle, int dx, int dy, double ratio) {
    Snapshot(true);
    El& e = lay.els[at];
    const El was = e;
    e = Resized(e, handle, dx, dy);
    const int vertical = (handle == 1 || handle == 2 || handle == 5) ? e.t - was.t : e.b - was.b;
    Fit(&e, ratio, handle);
    if (RowBand(e.band) && dy != 0) {
      for (std::size_t i = 0; i < lay.els.size(); ++i) {
        El& other = lay.els[i];
        if (i != at && other.variant == variant && other.band == e.band) other = Resized(other, handle, 0, vertical);
      }
    }
    Snapshot(false);
  }
  void LineEnd(std::size_t at, bool end, int x, int y) {
    El& e = lay.els[at];
    x = std::clamp(x, 0, kSheet - lay.fl), y = std::clamp(y, 0, kSheet - lay.ft);
    const int fx = end ? e.l : e.r, fy = end ? e.t : e.b;
    const bool vertical = std::atan2(std::abs(y - fy), std::abs(x - fx)) > 0.78539815;
    const int mx = vertical ? fx : x, my = vertical ? y : fy;
    El moved = e;
    moved.l = std::min(fx, mx), moved.r = std::max(fx, mx), moved.t = std::min(fy, my), moved.b = std::max(fy, my);
    if (moved == e) return;
    Snapshot(true);
    e = moved;
    Snapshot(false);
  }

  // --- commands -------------------------------------------------------
  void SelectAll() {
    for (El& e : lay.els) {
      if (e.variant == variant && Shown(e)) e.sel = true;
    }
  }
  void Restack(bool front) {
    std::vector<El> order;
    for (const El& e : lay.els) if (e.sel != front) order.push_back(e);
    for (const El& e : lay.els) if (e.sel == front) order.push_back(e);
    if (Selected() == 0 || order == lay.els) return;
    Snapshot(true);
    lay.els = order;
    Snapshot(false);
  }
  void Delete() {
    if (Selected() == 0) return;
    Snapshot(true);
    std::erase_if(lay.els, [](const El& e) { return e.sel; });
    Snapshot(false);
  }
  void Copy() {
    if (Selected() == 0) return;
    clip.clear();
    for (El e : lay.els) {
      if (!e.sel) continue;
      if (e.kind == kText && e.own) e.item = 0;
      clip.push_back(e);
    }
  }
  bool Offered(const El& e) const {
    for (const El& f : fields) {
      if (f.kind != kText && f.item == e.item && f.band == e.band) return true;
    }
    return false;
  }
  void PlaceOnRow(std::map<int, El>* rows, El* e) const {
    auto row = rows->find(e->band);
    if (row == rows->end()) {
      El noted = *e;
      noted.t += 250, noted.b += 250;
      rows->emplace(e->band, noted);
    } else {
      e->t = row->second.t - 250, e->b = row->second.b - 250;
    }
  }
  std::map<int, El> Rows(bool withInactive) const {
    std::map<int, El> rows;
    for (const El& e : lay.els) {
      if (RowBand(e.band) && e.variant == variant && (withInactive || !e.inactive)) rows.emplace(e.band, e);
    }
    return rows;
  }
  void Paste() {
    if (clip.empty()) return;
    Snapshot(true);
    ++suppressed;
    Delete();
    std::map<int, El> rows = Rows(true);
    for (std::size_t i = clip.size(); i-- > 0;) {
      El e = clip[i];
      if ((e.kind == kData || e.kind == kBarcode) && !Offered(e)) continue;
      e.variant = variant;
      if (RowBand(e.band)) PlaceOnRow(&rows, &e);
      Constrain(&e, true, RowBand(e.band));
      lay.els.insert(lay.els.begin(), e);
    }
    --suppressed;
    Snapshot(false);
  }
  void Insert(std::vector<int> chosen) {
    El base;
    for (const El& e : lay.els) {
      if (e.sel) {
        base = e;
        break;
      }
    }
    std::map<int, El> rows = Rows(false);
    ClearSelection();
    Snapshot(true);
    ++suppressed;
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    for (const int p : chosen) {
      if (p < 1 || p > static_cast<int>(fields.size())) continue;
      El e = fields[static_cast<std::size_t>(p - 1)];
      if (e.variant != variant) continue;
      e.sel = true, e.inactive = false;
      if (RowBand(e.band)) {
        PlaceOnRow(&rows, &e);
      } else {
        const int w = e.r - e.l, h = e.b - e.t;
        base.l += 90, base.t += 180;
        e.l = base.l, e.t = base.t, e.r = base.l + w, e.b = base.t + h;
      }
      Constrain(&e, true, RowBand(e.band));
      lay.els.insert(lay.els.begin(), e);
    }
    --suppressed;
    Snapshot(false);
  }
  // A tool's element at the point: a text field of 1 by 0.2 inch, or a
  // rectangle drawn out by its bottom-right handle, or a line by its end.
  void Create(int tool, int x, int y, int dx, int dy, const std::vector<El>& /*unused*/ = {}) {
    ResetUndo();
    Snapshot(true);
    ClearSelection();
    El e;
    e.l = e.r = x, e.t = e.b = y;
    if (tool == 1) {
      e.kind = kText, e.own = true;
      e.l -= 500, e.r += 500, e.t -= 100, e.b += 100;
    } else {
      e.kind = tool == 3 ? kRect : kLine, e.pen = 1;
    }
    e.sel = true, e.variant = variant;
    Constrain(&e, false, false);
    ++suppressed;
    lay.els.insert(lay.els.begin(), e);
    if (tool == 3) Resize(0, 4, dx, dy, 0);
    if (tool == 4) LineEnd(0, true, lay.els[0].r + dx, lay.els[0].b + dy);
    --suppressed;
    Snapshot(false);
  }
  // The form setup window's OK with a moved form: refused when the form or
  // a shown element would leave the sheet.
  void MoveForm(int dx, int dy) {
    const int l = lay.fl + dx, t = lay.ft + dy, r = lay.fr + dx, b = lay.fb + dy;
    if (l < 0 || t < 0 || r > kSheet || b > kSheet) return;
    for (const El& e : lay.els) {
      if (!Shown(e)) continue;
      if (l + std::min(e.l, e.r) < 0 || l + std::max(e.l, e.r) > kSheet || t + std::min(e.t, e.b) < 0 ||
          t + std::max(e.t, e.b) > kSheet) {
        return;
      }
    }
    Snapshot(true);
    lay.fl = l, lay.ft = t, lay.fr = r, lay.fb = b;
    Snapshot(false);
  }
};

}  // namespace designer_model
