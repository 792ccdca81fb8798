/*
 * Works out world poses on demand from the local position, rotation and scale. Nothing is cached:
 * a world read walks up the parent chain, and a world write is first converted into the parent's
 * space. A link in the hierarchy has two halves, the child's parent pointer and the entry in the
 * parent's child list, which Attach and Detach change together. SetParent goes through the game
 * object instead of making the link itself.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

const std::vector<Transform*> Transform::kNoChildren;

glm::quat Transform::FromEuler(glm::vec3 degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 Transform::ToEuler(glm::quat q) {
    // Inverse of FromEuler (Y * X * Z), angles wrapped into [0, 360).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // In Y * X * Z the third column is (sin y cos x, -sin x, cos y cos x), which gives x here and
    // y below.
    float sx = -m[2][1];
    // Rounding can push the value just past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or -90 degrees cos x vanishes, and Y and Z turn about the same axis, so
        // only their combination is known. All of it goes to y: FromEuler(90, 30, 10) reads back
        // as about (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        d[i] = std::fmod(d[i], 360.0f);
        if (d[i] < 0)
            d[i] += 360.0f;
        // A rounding error below zero, such as -0.00001, has just been wrapped to about 360; it
        // reads as 0 instead.
        if (d[i] >= 359.9999f)
            d[i] = 0.0f;
    }
    return d;
}

glm::mat4 Transform::LocalToWorld() const {
    // The rightmost factor acts first: scale, then rotate, then move.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                      glm::scale(glm::mat4(1.0f), _localScale);
    return _parent ? _parent->LocalToWorld() * local : local;
}

glm::mat4 Transform::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

// The local position is a point in the parent's space, so this object's own rotation and scale
// play no part.
glm::vec3 Transform::Position() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(glm::vec3 p) {
    _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
}

glm::quat Transform::Rotation() const {
    return _parent ? _parent->Rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(glm::quat q) {
    q = glm::normalize(q);
    // Solves parent * local = q for local. Normalizing again keeps rounding errors from building
    // up in the stored rotation.
    _localRotation = _parent ? glm::normalize(glm::inverse(_parent->Rotation()) * q) : q;
}

// Multiplies the scales axis by axis and ignores the rotations between them, so the skew from a
// rotated child under an unevenly scaled parent does not show here, though LocalToWorld has it.
glm::vec3 Transform::LossyScale() const {
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

glm::vec3 Transform::TransformPoint(glm::vec3 p) const {
    return glm::vec3(LocalToWorld() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const {
    return glm::vec3(WorldToLocal() * glm::vec4(p, 1.0f));
}

void Transform::LookAt(glm::vec3 worldTarget, glm::vec3 up) {
    glm::vec3 dir = worldTarget - Position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f)
        return;
    dir = glm::normalize(dir);
    // An up vector along the direction leaves the roll undecided: looking straight down with the
    // default up gives a dot of -1, and Z is used instead.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f)
        up = glm::vec3(0, 0, 1);
    // quatLookAtLH points +Z at the target, matching Forward().
    SetRotation(glm::quatLookAtLH(dir, up));
}

size_t Transform::SiblingIndex() const {
    if (!_parent)
        return 0;
    auto& c = *_parent->_children;
    return size_t(std::find(c.begin(), c.end(), this) - c.begin());
}

// The index counts the list without this child: moving A to 1 in A, B, C gives B, A, C. An index
// past the end puts it last.
void Transform::SetSiblingIndex(size_t index) {
    if (!_parent)
        return;
    auto& c = *_parent->_children;
    c.erase(std::find(c.begin(), c.end(), this));
    c.insert(c.begin() + std::min(index, c.size()), this);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : at->Children())
            if (child->GetName() == part) {
                // The first child of that name is taken for good; a later one of the same name is
                // not tried if the rest of the path fails.
                next = child;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    // Each step goes down to a child, so still being at this means the path was empty, which finds
    // nothing.
    return const_cast<Transform*>(at == this ? nullptr : at);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor)
            return true;
    return false;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return t;
}

// Leaves a previous parent's list alone, so a transform that has a parent must be detached first,
// or both lists would hold it. An index past the end appends.
void Transform::Attach(Transform* parent, size_t index) {
    _parent = parent;
    if (!parent->_children)
        parent->_children = std::make_unique<std::vector<Transform*>>();
    auto& c = *parent->_children;
    c.insert(c.begin() + std::min(index, c.size()), this);
}

void Transform::Detach() {
    if (!_parent)
        return;
    auto& c = *_parent->_children;
    c.erase(std::find(c.begin(), c.end(), this));
    _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GetGameObject()->SetParent(parent ? parent->GetGameObject() : nullptr, worldPositionStays);
}

} // namespace engine
