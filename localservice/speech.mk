# Streaming speech stand-in: the native recogniser helper and its tests.
# The helper is one small program on the pocketsphinx C API; it needs no CMake project.
.PHONY: speech-build speech-test speech-bench

SPEECH_SRC_DIR := localservice/recognizer
SPEECH_OUT_DIR := build/localservice
SPEECH_OBJ_DIR := $(SPEECH_OUT_DIR)/recognizer
SPEECH_RECOGNIZER := $(SPEECH_OUT_DIR)/zub-recognizer
SPEECH_SOURCES := $(wildcard $(SPEECH_SRC_DIR)/*.cpp)
SPEECH_OBJECTS := $(patsubst $(SPEECH_SRC_DIR)/%.cpp,$(SPEECH_OBJ_DIR)/%.o,$(SPEECH_SOURCES))
# std::expected carries the helper's start-up errors, hence C++23 (g++ 12 has it).
SPEECH_CXXFLAGS := -std=c++23 -O2 -g -Wall -Wextra -Werror -MMD -MP \
  $(shell pkg-config --cflags pocketsphinx sphinxbase 2>/dev/null)
SPEECH_LDLIBS := $(shell pkg-config --libs pocketsphinx sphinxbase 2>/dev/null)

speech-build: $(SPEECH_RECOGNIZER)

$(SPEECH_RECOGNIZER): $(SPEECH_OBJECTS)
	$(CXX) $^ -o $@ $(SPEECH_LDLIBS)

$(SPEECH_OBJ_DIR)/%.o: $(SPEECH_SRC_DIR)/%.cpp | $(SPEECH_OBJ_DIR)
	$(CXX) $(SPEECH_CXXFLAGS) -c $< -o $@

$(SPEECH_OBJ_DIR):
	mkdir -p $@

-include $(SPEECH_OBJECTS:.o=.d)

speech-test: speech-build
	cd localservice && npx vitest run src/speech

# Prints the recogniser's real-time factor and the delay from the end of a spoken
# sentence to its final result over the WebSocket.
speech-bench: speech-build
	cd localservice && npx tsx src/speech/bench/measure-speech.ts
