#include "App.h"

void App::setup() {
    background = sf::Color(40, 40, 40);
}

void App::update() {}

void App::draw(sf::RenderWindow& window) {
    window.clear(background);
    // A disc in the middle of the window, whatever its size.
    sf::CircleShape disc(100.f, 60);
    disc.setFillColor(sf::Color(255, 127, 0));
    disc.setOrigin(100.f, 100.f);
    disc.setPosition(static_cast<float>(window.getSize().x) / 2, static_cast<float>(window.getSize().y) / 2);
    window.draw(disc);
}

void App::exit() {}

void App::keyPressed(int /*key*/) {}

void App::keyReleased(int /*key*/) {}

void App::mouseMoved(int /*x*/, int /*y*/) {}

void App::mouseDragged(int /*x*/, int /*y*/, int /*button*/) {}

void App::mousePressed(int /*x*/, int /*y*/, int /*button*/) {}

void App::mouseReleased(int /*x*/, int /*y*/, int /*button*/) {}

void App::mouseScrolled(int /*x*/, int /*y*/, float /*scrollX*/, float /*scrollY*/) {}

void App::mouseEntered(int /*x*/, int /*y*/) {}

void App::mouseExited(int /*x*/, int /*y*/) {}

void App::windowResized(int /*w*/, int /*h*/) {}
