#pragma once
// Steering by toggling, for players who cannot hold a key or a button down: a press of one side
// latches it (and lets go of the other side) until the next press of that side. O(1).
namespace vehicle {

class SteeringLatch {
public:
    enum class Side { Left, Right };

    // A press of `side`: latches it, or lets go of it when it is latched already.
    void Press(Side side) {
        bool& mine = side == Side::Left ? left_ : right_;
        bool& other = side == Side::Left ? right_ : left_;
        mine = !mine;
        if (mine) other = false;
    }
    bool Left() const { return left_; }
    bool Right() const { return right_; }
    // Lets go of both sides.
    void Clear() { left_ = right_ = false; }

private:
    bool left_ = false;
    bool right_ = false;
};

}  // namespace vehicle
