# Unity builds: each library and test executable is compiled as a few
# combined sources (CMake's UNITY_BUILD), so that the headers most files
# share (the standard library, the engine's own, GoogleTest) are parsed once
# per batch instead of once per file. A fresh build, as CI makes it, is
# mostly those parses. -DKELVO_UNITY=OFF compiles every file by itself
# (a change to one file then rebuilds that file only, not its batch), and
# also shows a file that builds only because a file before it in its batch
# included a header for it.
option(KELVO_UNITY "Compile the libraries and the tests in combined sources" ON)
# Few big batches suit a build on few cores; a change rebuilds its batch.
set(KELVO_UNITY_BATCH 16 CACHE STRING "Source files per combined source")

# Files compiled by themselves: in a combined source their file-local names
# (anonymous namespace, static) would meet another file's of the same name,
# which is a redefinition, or worse an overload that a call could silently
# pick instead of its own file's function.
set(KELVO_UNITY_OWN
  core/ConsoleTextCommands.cpp
  core/EngineFrame.cpp
  core/LevelControlerChange.cpp
  core/SystemCommands.cpp
  foundation/XmlPreparer.cpp
  games/DungeonGameController.cpp
  games/MineSweeperGameController.cpp
  games/PhaseGameController.cpp
  games/ShootingGameController.cpp
  games/TPSGameController.cpp
  games/UnitRef.cpp
  platform/d3dx/HlslCompileCache.cpp
  platform/d3dx/ImageDxt.cpp
  platform/d3dx/MeshLoader.cpp
  platform/d3dx/XFileInflate.cpp
  platform/os/LimitedProcess.cpp
  render/Balloon.cpp
  render/BitmapControler.cpp
  render/BitmapControlerFrame.cpp
  render/BitmapControlerLines.cpp
  render/BitmapControlerStats.cpp
  render/BitmapControlerText.cpp
  render/CameraCommands.cpp
  render/Caption.cpp
  render/EMBMWater.cpp
  render/EffectCommands.cpp
  render/FeatureCommands.cpp
  render/RendererCommandRows.cpp
  render/SimpleMeshCommands.cpp
  render/SimpleTextTextures2D.cpp
  render/SimpleTextures2D.cpp
  render/SkyBox.cpp
  render/TextureTextDebugger.cpp
  resources/MeshDraw.cpp
  resources/MeshHierarchy.cpp
  resources/ResourceLoading.cpp
  resources/ResourceRoot.cpp
  resources/ResourceStream.cpp
  resources/Texture.cpp
  ui/ErogeMessage.cpp
  ui/MouseCursor.cpp
  ui/Selector.cpp
  ui/StatusWindow.cpp
  ui/UISelector.cpp
  ui/UISystemDialog.cpp
  tests/core/AssemblerorBatch_test.cpp
  tests/core/CommandMatchOrder_test.cpp
  tests/core/CommandRowsWithoutObjects_test.cpp
  tests/core/ConsoleMetaCommands_test.cpp
  tests/core/Console_test.cpp
  tests/core/EngineFrame_test.cpp
  tests/core/FormMessages_test.cpp
  tests/core/LevelChange_test.cpp
  tests/core/ObjectBase_test.cpp
  tests/core/Object_test.cpp
  tests/core/ParameterCommands_test.cpp
  tests/core/ScriptBudget_test.cpp
  tests/core/ScriptKSM_test.cpp
  tests/core/ScriptLua_test.cpp
  tests/core/Script_test.cpp
  tests/core/SystemCommands_test.cpp
  tests/foundation/Archive_test.cpp
  tests/games/MineSweeperDraw_gl_test.cpp
  tests/games/PFShootingGame_test.cpp
  tests/games/PhaseGameController_test.cpp
  tests/games/RunGameController_test.cpp
  tests/games/RunRanking_e2e_test.cpp
  tests/games/SampleLayouts_e2e_test.cpp
  tests/games/TPSGameController_test.cpp
  tests/online/PacketData_test.cpp
  tests/online/ServerSession_test.cpp
  tests/platform/GfxClearTextureFill_gl_test.cpp
  tests/platform/GfxDepthSpare_gl_test.cpp
  tests/platform/GfxDevice_gl_test.cpp
  tests/platform/GfxPresent_gl_test.cpp
  tests/platform/GfxTextureStart_gl_test.cpp
  tests/platform/HlslCompilerProcess_test.cpp
  tests/platform/MeshSkin_test.cpp
  tests/platform/ShaderTranslator_gl_test.cpp
  tests/render/BalloonCanvas_gl_test.cpp
  tests/render/TextPanelInk_gl_test.cpp
  tests/render/Backgrounds_gl_test.cpp
  tests/render/EdgeAreaClear_gl_test.cpp
  tests/render/Effects_gl_test.cpp
  tests/render/FinalPictureFill_gl_test.cpp
  tests/render/FinalPictureTexel_gl_test.cpp
  tests/render/FrameArea_gl_test.cpp
  tests/render/LastFrame_gl_test.cpp
  tests/render/Lines3D_gl_test.cpp
  tests/render/RenderContext_test.cpp
  tests/render/Renderer2D_gl_test.cpp
  tests/render/RendererEffects_gl_test.cpp
  tests/render/RendererFrame_gl_test.cpp
  tests/render/SkyWater_gl_test.cpp
  tests/render/StateCache_test.cpp
  tests/render/WarmUp_gl_test.cpp
  tests/resources/Shader_test.cpp
  tests/sound/SoundLayer_test.cpp
  tests/ui/SelectorDraw_gl_test.cpp)
list(TRANSFORM KELVO_UNITY_OWN PREPEND ${CMAKE_SOURCE_DIR}/)

# Gives the target a unity build. Besides the files above, a file with a
# using-directive or a macro definition at file scope, or one that includes
# X11's headers (macros named None, Bool, Status...), is compiled by itself
# too: each would carry over into the files after it in the batch and could
# change what their names mean.
function(kelvo_unity target)
  if(NOT KELVO_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KELVO_UNITY_BATCH})
  get_target_property(sources ${target} SOURCES)
  foreach(src ${sources})
    if(NOT src MATCHES "\\.(cpp|c)$")
      continue()
    endif()
    set(own FALSE)
    if(src IN_LIST KELVO_UNITY_OWN)
      set(own TRUE)
    else()
      file(STRINGS ${src} leaks REGEX "^(using namespace |#[ \t]*define |#[ \t]*include <X11/)")
      if(leaks)
        set(own TRUE)
      endif()
    endif()
    if(own)
      set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

kelvo_unity(kelvo_platform)
kelvo_unity(kelvo_engine)
