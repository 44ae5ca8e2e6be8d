/*
 * Converts vectors, quaternions and poses component by component; Quat is built with w first and
 * btQuaternion with w last, so the quaternion overloads reorder the components.
 */
#pragma once
// Conversions between the engine's math types and Bullet's.
#include <btBulletDynamicsCommon.h>

#include "engine/core/math.h"

namespace engine {

inline btVector3 ToBullet(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBullet(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBullet(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform ToBullet(Vec3 position, Quat rotation) { return btTransform(ToBullet(rotation), ToBullet(position)); }

}  // namespace engine
