// Drops a box and a sphere onto a ground plane and prints their heights every 10 steps, so the
// same program built natively (Debian's Bullet) and for the browser (the rebuilt sources) can be
// compared line by line.
#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <memory>

int main() {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));

    btStaticPlaneShape groundShape(btVector3(0, 1, 0), 0);
    btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundShape));
    world.addRigidBody(&ground);

    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    btSphereShape ballShape(0.5f);
    btVector3 inertia;
    boxShape.calculateLocalInertia(1, inertia);
    btDefaultMotionState boxMotion(btTransform(btQuaternion(0.3f, 0.2f, 0.1f), btVector3(0, 5, 0)));
    btRigidBody box(btRigidBody::btRigidBodyConstructionInfo(1, &boxMotion, &boxShape, inertia));
    ballShape.calculateLocalInertia(1, inertia);
    btDefaultMotionState ballMotion(btTransform(btQuaternion::getIdentity(), btVector3(0.4f, 8, 0)));
    btRigidBody ball(btRigidBody::btRigidBodyConstructionInfo(1, &ballMotion, &ballShape, inertia));
    world.addRigidBody(&box);
    world.addRigidBody(&ball);

    for (int step = 1; step <= 200; ++step) {
        world.stepSimulation(0.02f, 0);
        if (step % 10 == 0) {
            const btVector3& b = box.getWorldTransform().getOrigin();
            const btVector3& s = ball.getWorldTransform().getOrigin();
            std::printf("%d %.6f %.6f %.6f %.6f %.6f %.6f\n", step, b.x(), b.y(), b.z(), s.x(), s.y(), s.z());
        }
    }
    world.removeRigidBody(&ball);
    world.removeRigidBody(&box);
    world.removeRigidBody(&ground);
    return 0;
}
