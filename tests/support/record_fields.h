// Every field of a plain record, one at a time, for the checks that a reader or a copy carries each
// field of what it is given into what it builds.
//
// The fields are found from the record itself (how many it holds, by brace initialisation, and each
// one bound by a structured binding), never from a list the test writes: a field added to the record
// is a new row at once, and a copy that drops one field fails that field's row. The check varies one
// field of a base record, hands the base and the varied one to the code under test, and compares what
// the code built of each (a description the test writes of the built thing): the two must differ.
// A field the code rightly does not read is named with its reason, and its row then asserts the two
// are the same, so the reason is kept true.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace record_fields {

struct AnyField {
  template <class U>
  operator U() const;
};

template <class T, class... A>
constexpr size_t CountFields() {
  if constexpr (requires { T{A{}..., AnyField{}}; })
    return CountFields<T, A..., AnyField>();
  else
    return sizeof...(A);
}

// The fields of `r` as a tuple of references, in declaration order.
template <class T>
auto Tie(T& r) {
  constexpr size_t n = CountFields<T>();
  static_assert(n >= 1 && n <= 12, "record_fields binds records of 1 to 12 fields");
  if constexpr (n == 1) {
    auto& [a] = r;
    return std::tie(a);
  } else if constexpr (n == 2) {
    auto& [a, b] = r;
    return std::tie(a, b);
  } else if constexpr (n == 3) {
    auto& [a, b, c] = r;
    return std::tie(a, b, c);
  } else if constexpr (n == 4) {
    auto& [a, b, c, d] = r;
    return std::tie(a, b, c, d);
  } else if constexpr (n == 5) {
    auto& [a, b, c, d, e] = r;
    return std::tie(a, b, c, d, e);
  } else if constexpr (n == 6) {
    auto& [a, b, c, d, e, f] = r;
    return std::tie(a, b, c, d, e, f);
  } else if constexpr (n == 7) {
    auto& [a, b, c, d, e, f, g] = r;
    return std::tie(a, b, c, d, e, f, g);
  } else if constexpr (n == 8) {
    auto& [a, b, c, d, e, f, g, h] = r;
    return std::tie(a, b, c, d, e, f, g, h);
  } else if constexpr (n == 9) {
    auto& [a, b, c, d, e, f, g, h, i] = r;
    return std::tie(a, b, c, d, e, f, g, h, i);
  } else if constexpr (n == 10) {
    auto& [a, b, c, d, e, f, g, h, i, j] = r;
    return std::tie(a, b, c, d, e, f, g, h, i, j);
  } else if constexpr (n == 11) {
    auto& [a, b, c, d, e, f, g, h, i, j, k] = r;
    return std::tie(a, b, c, d, e, f, g, h, i, j, k);
  } else {
    auto& [a, b, c, d, e, f, g, h, i, j, k, l] = r;
    return std::tie(a, b, c, d, e, f, g, h, i, j, k, l);
  }
}

// A value of the field's type other than `v`.
inline void Vary(bool& v) { v = !v; }
inline void Vary(const char*& v) { v = (v != nullptr && std::string(v) == "varied") ? "varied again" : "varied"; }
inline void Vary(std::string& v) { v += "_varied"; }
// A pointer one element on: the record's pointers point into buffers longer than what they name.
template <class P>
void Vary(P*& v) {
  v = v + 1;
}
template <class V>
  requires std::is_arithmetic_v<V>
void Vary(V& v) {
  v = static_cast<V>(v + (std::is_floating_point_v<V> ? V(0.25) : V(1)));
}

template <class T>
void VaryField(T& r, size_t index) {
  std::apply(
      [&](auto&... field) {
        size_t at = 0;
        ((at++ == index ? Vary(field) : void()), ...);
      },
      Tie(r));
}

}  // namespace record_fields

// Each field of `base` varied in turn; `built` hands the record to the code under test and describes
// what it built. `notRead` names, by field index, the fields the code rightly leaves alone, each with
// its reason (a row naming an index past the record's end fails, so the list cannot go stale).
template <class T>
void ExpectEveryFieldCarried(const T& base, const std::function<std::string(const T&)>& built,
                             const std::map<size_t, std::string>& notRead = {}) {
  constexpr size_t fields = record_fields::CountFields<T>();
  for (const auto& [index, reason] : notRead) EXPECT_LT(index, fields) << "a field named as not read: " << reason;
  const std::string from = built(base);
  for (size_t i = 0; i < fields; ++i) {
    T varied = base;
    record_fields::VaryField(varied, i);
    const std::string to = built(varied);
    const auto skip = notRead.find(i);
    if (skip == notRead.end())
      EXPECT_NE(from, to) << "field " << i << " of the record changed nothing in what was built: " << to;
    else
      EXPECT_EQ(from, to) << "field " << i << " is named as not read (" << skip->second << ") but changed it";
  }
}
