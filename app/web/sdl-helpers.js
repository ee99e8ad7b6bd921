// SDL's browser audio calls two helpers of Emscripten's JavaScript library that nothing else pulls in
// (linked with --js-library; see cmake/WebDependencies.cmake).
mergeInto(LibraryManager.library, {
  bramble_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  bramble_sdl_helpers: function () {},
});
