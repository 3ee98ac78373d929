#pragma once

// A segment between two pixel positions; the engine uses horizontal and vertical ones as
// probe lines. The ends are set only by Create.
class cLine {
public:
    void Create(int x1, int y1, int x2, int y2);

    int x1() const { return x1_; }
    int y1() const { return y1_; }
    int x2() const { return x2_; }
    int y2() const { return y2_; }

    // Both ends are the same pixel.
    bool IsEmpty() const;

private:
    int x1_ = 0;
    int y1_ = 0;
    int x2_ = 0;
    int y2_ = 0;
};
