#pragma once

// A small deterministic generator, so that every run draws the same placeholders.

#include <cstdint>

class Random
{
public:
    explicit Random(std::uint32_t seed) : m_state(seed ? seed : 1) {}
    std::uint32_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    int below(int n) { return int(next() % std::uint32_t(n)); }
    double unit() { return (next() & 0xffffff) / double(0x1000000); }
    double between(double low, double high) { return low + (high - low) * unit(); }

private:
    std::uint32_t m_state;
};
