/*
 * Packs split requests and measurements into byte strings, reads them back, and runs requests on
 * the worker's side. Reader must take fields in the exact order and width Writer put them, since
 * only the leading tag, the list lengths and a few flags describe the layout. A failed read sticks
 * and later reads yield zeros, so decoders read straight through and judge at the end. SplitRunner
 * decodes, measures, keeps the floor left under the job's id and encodes the answer; a later
 * request can name that id instead of carrying a floor.
 */
#include "cutting/split_wire.hpp"

#include <cstring>
#include <type_traits>

namespace {
constexpr char kRequestTag[4] = {'P', 'S', 'Q', '1'};
constexpr char kMeasureTag[4] = {'P', 'S', 'M', '1'};

class Writer {
 public:
  explicit Writer(const char (&tag)[4]) { out_.append(tag, 4); }

  template <class T>
  void Raw(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    // Bytes go out as they lie in memory, so both ends must share byte order and float format.
    out_.append(reinterpret_cast<const char*>(&v), sizeof(T));
  }
  void U64(std::uint64_t v) { Raw(v); }
  void F(float v) { Raw(v); }
  void V3(const Vec3& v) {
    F(v.x), F(v.y), F(v.z);
  }
  void Text(const std::string& s) {
    U64(s.size());
    out_.append(s);
  }
  template <class T, class Each>
  void List(const std::vector<T>& list, Each each) {
    U64(list.size());
    for (const T& v : list) each(v);
  }
  void Place(const Placement& p) {
    V3(p.position);
    F(p.rotation.w), F(p.rotation.x), F(p.rotation.y), F(p.rotation.z);
    V3(p.scale);
  }
  void MeshOf(const Mesh& m) {
    Text(m.name);
    List(m.vertices(), [&](const Vec3& v) { V3(v); });
    List(m.triangles(), [&](int i) { Raw(static_cast<std::int32_t>(i)); });
    List(m.uv(), [&](const Vec2& v) { F(v.x), F(v.y); });
    List(m.normals(), [&](const Vec3& v) { V3(v); });
    List(m.tangents(), [&](const Vec4& v) { F(v.x), F(v.y), F(v.z), F(v.w); });
    V3(m.bounds().center);
    V3(m.bounds().extents);
  }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

// Reads what Writer wrote; any read past the end, or a list longer than the bytes left
// could hold, fails the whole decode.
class Reader {
 public:
  Reader(std::string_view in, const char (&tag)[4]) : in_(in) {
    ok_ = in_.size() >= 4 && std::memcmp(in_.data(), tag, 4) == 0;
    at_ = 4;
  }
  bool ok() const { return ok_; }
  bool AtEnd() const { return ok_ && at_ == in_.size(); }

  template <class T>
  T Raw() {
    T v{};
    // The flag is tested first: on input shorter than the tag, at_ is already past the end and the
    // unsigned subtraction would wrap to a huge number.
    if (!ok_ || in_.size() - at_ < sizeof(T)) {
      ok_ = false;
      return v;
    }
    std::memcpy(&v, in_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return v;
  }
  std::uint64_t U64() { return Raw<std::uint64_t>(); }
  float F() { return Raw<float>(); }
  Vec3 V3() {
    // Read into named values first, because the arguments of a call may be evaluated in any order,
    // which could swap coordinates.
    const float x = F(), y = F(), z = F();
    return {x, y, z};
  }
  std::string Text() {
    const std::uint64_t n = Count(1);
    // substr throws when its start lies past the end, as at_ does after input shorter than the
    // tag.
    std::string s(in_.substr(ok_ ? at_ : 0, n));
    at_ += n;
    return s;
  }
  /// A list's length, when its `each`-byte items fit in what is left.
  std::uint64_t Count(std::size_t each) {
    const std::uint64_t n = U64();
    // Dividing avoids the overflow that n * each could have. With 40 bytes left and 12 per item, a
    // count of 3 passes and 4 fails, before List allocates anything.
    if (!ok_ || n > (in_.size() - at_) / each) {
      ok_ = false;
      return 0;
    }
    return n;
  }
  template <class T, class Each>
  std::vector<T> List(std::size_t bytesEach, Each each) {
    std::vector<T> list(Count(bytesEach));
    for (T& v : list) v = each();
    return list;
  }
  Placement Place() {
    Placement p;
    p.position = V3();
    const float w = F(), x = F(), y = F(), z = F();
    p.rotation = Quat(w, x, y, z);
    p.scale = V3();
    return p;
  }
  Mesh MeshOf() {
    Mesh m(Text());
    std::vector<Vec3> v = List<Vec3>(12, [&] { return V3(); });
    std::vector<int> t = List<int>(4, [&] { return static_cast<int>(Raw<std::int32_t>()); });
    std::vector<Vec2> uv = List<Vec2>(8, [&] {
      const float x = F(), y = F();
      return Vec2(x, y);
    });
    std::vector<Vec3> n = List<Vec3>(12, [&] { return V3(); });
    std::vector<Vec4> tangents = List<Vec4>(16, [&] {
      const float x = F(), y = F(), z = F(), w = F();
      return Vec4(x, y, z, w);
    });
    const Vec3 centre = V3(), extents = V3();
    if (!ok_) return m;
    // A triangle naming a vertex outside the list is not something a split makes.
    for (int i : t)
      if (i < 0 || static_cast<std::size_t>(i) >= v.size()) ok_ = false;
    if (t.size() % 3 != 0) ok_ = false;
    if (!ok_) return m;
    m.SetVertices(std::move(v));
    m.SetTriangles(std::move(t));
    m.SetUV(std::move(uv));
    // Normals, tangents and bounds are set as read, not recalculated, to keep the sender's exact
    // values.
    m.SetNormals(std::move(n));
    m.SetTangents(std::move(tangents));
    m.SetBounds({centre, extents});
    return m;
  }

 private:
  std::string_view in_;
  std::size_t at_ = 0;
  bool ok_ = false;
};
}  // namespace

namespace Cutting {
std::string EncodeSplitRequest(const SplitRequest& r) {
  Writer w(kRequestTag);
  w.U64(r.startsFrom);
  // The decoder branches on the same value, so the floor is in the bytes exactly when startsFrom
  // is 0.
  if (r.startsFrom == 0) {
    w.MeshOf(r.floor.mesh);
    w.Place(r.floor.at);
    w.V3(r.floor.localScale);
  }
  w.MeshOf(r.cutter);
  w.Place(r.cutterAt);
  w.List(r.loop, [&](const Vec3& v) { w.V3(v); });
  return w.Take();
}

std::optional<SplitRequest> DecodeSplitRequest(std::string_view bytes) {
  Reader in(bytes, kRequestTag);
  SplitRequest r;
  r.startsFrom = in.U64();
  if (r.startsFrom == 0) {
    r.floor.mesh = in.MeshOf();
    r.floor.at = in.Place();
    r.floor.localScale = in.V3();
  }
  r.cutter = in.MeshOf();
  r.cutterAt = in.Place();
  r.loop = in.List<Vec3>(12, [&] { return in.V3(); });
  // Leftover bytes fail the request too. An empty loop is refused because MeasureCut reads
  // loop.front().
  if (!in.AtEnd() || r.loop.empty()) return std::nullopt;
  return r;
}

std::string EncodeMeasure(const Measure& m) {
  Writer w(kMeasureTag);
  w.Raw(static_cast<std::uint8_t>(m.ok));
  // 1 for newMesh, 2 for piece, 3 for both: tells the decoder which meshes follow.
  w.Raw(static_cast<std::uint8_t>((m.newMesh ? 1 : 0) | (m.piece ? 2 : 0)));
  if (m.newMesh) w.MeshOf(*m.newMesh);
  if (m.piece) w.MeshOf(*m.piece);
  w.List(m.outline, [&](const Vec3& v) { w.V3(v); });
  w.F(m.pieceArea), w.F(m.area0), w.F(m.area1), w.F(m.deltaArea);
  w.List(m.log, [&](const std::pair<std::string, bool>& line) {
    w.Text(line.first);
    w.Raw(static_cast<std::uint8_t>(line.second));
  });
  return w.Take();
}

std::optional<Measure> DecodeMeasure(std::string_view bytes) {
  Reader in(bytes, kMeasureTag);
  Measure m;
  m.ok = in.Raw<std::uint8_t>() != 0;
  const auto meshes = in.Raw<std::uint8_t>();
  if (meshes & 1) m.newMesh = std::make_shared<Mesh>(in.MeshOf());
  if (meshes & 2) m.piece = std::make_shared<Mesh>(in.MeshOf());
  m.outline = in.List<Vec3>(12, [&] { return in.V3(); });
  m.pieceArea = in.F(), m.area0 = in.F(), m.area1 = in.F(), m.deltaArea = in.F();
  // 9 is the least a line can take: 8 bytes of text length and 1 flag byte, with empty text.
  m.log = in.List<std::pair<std::string, bool>>(9, [&] {
    std::string text = in.Text();
    const bool warning = in.Raw<std::uint8_t>() != 0;
    return std::pair<std::string, bool>(std::move(text), warning);
  });
  // A measurement the cut can use has both meshes.
  if (!in.AtEnd() || meshes > 3 || (m.ok && meshes != 3)) return std::nullopt;
  return m;
}

std::string SplitRunner::Run(std::uint64_t id, std::string_view request) {
  std::optional<SplitRequest> r = DecodeSplitRequest(request);
  if (!r) return {};
  const FloorCopy* start = &r->floor;
  if (r->startsFrom != 0) {
    start = nullptr;
    // The scan runs to the end, so if an id occurs twice the newest floor wins. A job with id 0
    // cannot be named, as 0 means the request's own floor.
    for (const auto& [job, floor] : left_)
      if (job == r->startsFrom) start = &floor;
    if (!start) return {};
  }
  Measure m = MeasureCut(*start, r->cutter, r->cutterAt, r->loop);
  FloorCopy left = FloorLeft(*start, m);
  // A rejected cut is stored too, with its starting floor, so a request chained to it still runs.
  // Once a 17th job is stored the first is dropped, and requests naming it get an empty answer.
  left_.emplace_back(id, std::move(left));
  if (left_.size() > kKept) left_.pop_front();
  return EncodeMeasure(m);
}
}  // namespace Cutting
